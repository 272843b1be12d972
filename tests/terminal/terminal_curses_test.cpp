// Every key string that the terminfo entries of the terminals people use name
// decodes to its PC key, read from this machine's terminfo database; a stall
// of the program cuts no sequence in two; and a terminal that goes away ends
// the program by its hang-up signal.
#include "terminal/terminal_curses.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal_io.h"
#include "terminal/key_decoder.h"

namespace q4 {
namespace {

using namespace std::chrono_literals;

// Debian's ncurses-base and ncurses-term hold all of them.
const char* const mainstreamTerminals[] = {
    "xterm",
    "xterm-256color",
    "xterm-16color",
    "xterm-88color",
    "xterm-color",
    "xterm-mono",
    "xterm-new",
    "xterm-vt220",
    "xterm-xfree86",
    "xterm-r6",
    "xterm-direct",
    "rxvt",
    "rxvt-unicode",
    "rxvt-unicode-256color",
    "rxvt-256color",
    "rxvt-88color",
    "mrxvt",
    "aterm",
    "screen",
    "screen-256color",
    "screen-16color",
    "screen.xterm-256color",
    "screen.linux",
    "tmux",
    "tmux-256color",
    "tmux-direct",
    "linux",
    "linux-16color",
    "linux-basic",
    "vt52",
    "vt100",
    "vt102",
    "vt220",
    "vt320",
    "vt420",
    "ansi",
    "pcansi",
    "putty",
    "putty-256color",
    "vt100-putty",
    "konsole",
    "konsole-256color",
    "gnome",
    "gnome-256color",
    "vte",
    "vte-256color",
    "xfce",
    "terminator",
    "st",
    "st-256color",
    "alacritty",
    "alacritty-direct",
    "kitty",
    "kitty-direct",
    "iterm2",
    "iTerm2.app",
    "nsterm",
    "mlterm",
    "mlterm-256color",
    "Eterm",
    "Eterm-256color",
    "Eterm-color",
    "terminology",
    "hterm",
    "kterm",
    "dtterm",
    "teraterm",
    "cygwin",
    "mintty",
    "ms-terminal",
    "cons25",
    "wsvt25",
    "scoansi",
    "sun",
    "sun-color",
    "interix",
};

std::vector<InputEvent> decodeAlone(KeyDecoder& decoder, const std::string& bytes) {
    std::vector<InputEvent> got = decoder.feed(bytes, 1000ms);
    for (const InputEvent& e : decoder.silence(KeyDecoder::escapeDelay)) got.push_back(e);
    return got;
}

TEST(TerminfoKeys, EveryKeyOfEveryMainstreamTerminalDecodesToItsPcKey) {
    std::vector<std::string> missing;
    int checked = 0;
    for (const char* term : mainstreamTerminals) {
        const auto keys = terminfoKeys(term);
        if (!keys) {
            missing.push_back(term);
            continue;
        }
        EXPECT_GE(keys->size(), 4u) << term << ": not even the arrows";
        KeyDecoder decoder(KeyDecoder::Text::utf8, *keys);
        for (const KeyDecoder::KeyString& k : *keys) {
            const InputEvent want = InputEvent::ofKey(k.key);
            EXPECT_EQ(decodeAlone(decoder, k.bytes), std::vector<InputEvent>{want})
                << term << ": key 0x" << std::hex << k.key;
            // Typed text around it stays text: the key takes its own bytes only.
            EXPECT_EQ(decoder.feed("x" + k.bytes + "y", 1000ms),
                      (std::vector<InputEvent>{InputEvent::ofKey(typedKey('x')), want,
                                               InputEvent::ofKey(typedKey('y'))}))
                << term << ": key 0x" << std::hex << k.key << " amid text";
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
    if (!missing.empty()) {
        std::string names;
        for (const std::string& m : missing) names += " " + m;
        const std::string why = "no terminfo entry for" + names + " (Debian package ncurses-term)";
        const char* ci = std::getenv("CI");
        if (ci != nullptr && std::string(ci) == "true") FAIL() << why;
        GTEST_SKIP() << why;
    }
}

// Written out here, not taken from the table the program uses: a row of it
// that gives a string to the wrong key would pass the test above.
TEST(TerminfoKeys, XtermsStringsGoToTheirOwnKeys) {
    const auto keys = terminfoKeys("xterm");
    ASSERT_TRUE(keys.has_value()) << "no terminfo entry for xterm (Debian package ncurses-base)";
    const std::pair<const char*, KeyCode> expected[] = {
        {"\x1b[2~", key::insert},   {"\x1b[3~", key::del},  {"\x1b[5~", key::pageUp},
        {"\x1b[6~", key::pageDown}, {"\x1bOH", key::home},  {"\x1bOF", key::end},
        {"\x1bOP", key::f1},        {"\x1b[21~", key::f10}, {"\x1b[Z", key::shiftTab},
        {"\x1bOA", key::up},        {"\x1bOB", key::down},  {"\x1bOD", key::left},
        {"\x1bOC", key::right},
    };
    for (const auto& [bytes, code] : expected) {
        const auto it =
            std::find_if(keys->begin(), keys->end(),
                         [&](const KeyDecoder::KeyString& k) { return k.bytes == bytes; });
        ASSERT_NE(it, keys->end()) << "xterm's entry lacks " << bytes + 1;
        EXPECT_EQ(it->key, code) << bytes + 1;
        KeyDecoder decoder(KeyDecoder::Text::utf8, *keys);
        EXPECT_EQ(decodeAlone(decoder, bytes), std::vector<InputEvent>{InputEvent::ofKey(code)})
            << bytes + 1;
    }
}

TEST(TerminfoKeys, AnUnknownTerminalHasNoEntry) {
    EXPECT_EQ(terminfoKeys("no-such-terminal-q4"), std::nullopt);
}

// The program's end as main() makes it: by the signal that asked for it, if any.
[[noreturn]] void runUntilTheTerminalGoesAway(int master) {
    int quitSignal = 0;
    {
        CursesTerminal terminal;
        ::close(master);  // the terminal closes: reads fail, and SIGHUP is sent
        const bool quit = terminal.waitEvent().type == InputEvent::Type::quit;
        // Only now does the hang-up signal come through, after the read failed.
        sigset_t hangUp{};
        sigemptyset(&hangUp);
        sigaddset(&hangUp, SIGHUP);
        sigprocmask(SIG_UNBLOCK, &hangUp, nullptr);
        quitSignal = terminal.quitSignal();
        if (!quit) ::_exit(4);
    }
    if (quitSignal != 0) endBySignal(quitSignal);
    ::_exit(3);
}

TEST(CursesTerminal, AHangUpThatComesAfterTheFailedReadStillEndsByTheHangUpSignal) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A session of its own with a pseudo-terminal as its controlling terminal.
        int master = -1;
        int slave = -1;
        if (::setsid() < 0 || ::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 ||
            ::ioctl(slave, TIOCSCTTY, 0) != 0) {
            ::_exit(5);
        }
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::close(slave);
        ::setenv("TERM", "xterm", 1);
        sigset_t hangUp{};
        sigemptyset(&hangUp);
        sigaddset(&hangUp, SIGHUP);
        sigprocmask(SIG_BLOCK, &hangUp, nullptr);  // so that the read fails first
        try {
            runUntilTheTerminalGoesAway(master);
        } catch (...) {
            ::_exit(6);  // no terminfo entry for xterm
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) >= 4)
        << "the test could not set up its terminal (status " << WEXITSTATUS(status) << ")";
    ASSERT_TRUE(WIFSIGNALED(status))
        << "ended with status " << WEXITSTATUS(status) << " instead of by SIGHUP";
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
}

// A stall of the program (stopped and continued, a busy machine) is no pause of
// the terminal: bytes that arrived while it did not read finish the sequence
// they belong to. Only a silence that was seen ends one.
struct StallCase {
    const char* what;
    std::string before;  // read before the stall
    std::string during;  // arrives while the program does not read
    std::chrono::milliseconds stall;
    InputEvent expected;
};

// Runs in a child of its own (one TerminalIo per process): true when the first
// event after the stall is the expected one.
bool eventAfterStall(const StallCase& c) {
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return false;
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::setenv("TERM", "xterm", 1);
    CursesTerminal terminal;
    const auto arrive = [&](const std::string& bytes) {
        return bytes.empty() ||
               ::write(master, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    };
    pollfd input{0, POLLIN, 0};
    if (!arrive(c.before) || ::poll(&input, 1, 1000) != 1) return false;
    if (terminal.inputPending()) return false;  // the first part alone is no event
    if (!arrive(c.during)) return false;
    std::this_thread::sleep_for(c.stall);
    // On a loaded machine the terminal may hand the bytes on late: they did come
    // during the stall.
    if (!c.during.empty() && ::poll(&input, 1, 1000) != 1) return false;
    return terminal.waitEvent() == c.expected;
}

TEST(CursesTerminal, AStallOfTheProgramNeitherEndsAPasteNorAnEscapeSequence) {
    const StallCase cases[] = {
        {"an arrow key cut after ESC [", "\x1b[", "D", 100ms, InputEvent::ofKey(key::left)},
        {"an arrow key cut after ESC", "\x1b", "[A", 100ms, InputEvent::ofKey(key::up)},
        {"a paste cut inside its text", "\x1b[200~ab", "ds\x1b[201~", 1200ms,
         InputEvent::ofPaste("abds")},
        {"a paste cut inside its end marker", "\x1b[200~ab\x1b[20", "1~", 1200ms,
         InputEvent::ofPaste("ab")},
        {"a lone Esc, and the silence was real", "\x1b", "", 60ms, InputEvent::ofKey(key::escape)},
    };
    for (const StallCase& c : cases) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool right = false;
            try {
                right = eventAfterStall(c);
            } catch (...) {
            }
            ::_exit(right ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what;
    }
}

}  // namespace
}  // namespace q4
