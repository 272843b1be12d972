// Placeholder until the demo generator lands.
#include <cstdio>

int main() {
    std::puts("q4demo: not built yet");
    return 1;
}
