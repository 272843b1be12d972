/* The floor for start-up: a program that only starts, draws one full 80 x 25
   screen (a bar and a coloured field, as a menu program would) and waits for a
   key. No library beyond the C library, no terminal database. */
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

int main(void) {
    struct termios saved, raw;
    tcgetattr(0, &saved);
    raw = saved;
    cfmakeraw(&raw);
    tcsetattr(0, TCSANOW, &raw);

    static char out[16384];
    size_t n = 0;
    n += (size_t)snprintf(out + n, sizeof out - n,
                          "\033[?1049h\033[?25l\033[H\033[0;37;41m Bench  \033[30;47m");
    for (int c = 9; c <= 80; ++c) out[n++] = ' ';
    n += (size_t)snprintf(out + n, sizeof out - n, "\033[46m");
    for (int r = 2; r <= 25; ++r) {
        n += (size_t)snprintf(out + n, sizeof out - n, "\033[%d;1H", r);
        for (int c = 1; c <= 80; ++c) out[n++] = ' ';
    }
    write(1, out, n);

    char key;
    read(0, &key, 1);
    const char* restore = "\033[0m\033[?25h\033[?1049l";
    write(1, restore, strlen(restore));
    tcsetattr(0, TCSANOW, &saved);
    return 0;
}
