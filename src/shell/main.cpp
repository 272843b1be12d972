// Placeholder until the application shell lands: the build needs an entry point.
#include <cstdio>

int main() {
    std::puts("q4edit: the application shell is not built yet");
    return 1;
}
