// TerminalIo on pipes instead of a terminal: waiting, reading, the end of input,
// and signals arriving through the self-pipe.
#include "platform/terminal_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>

namespace q4 {
namespace {

using namespace std::chrono_literals;

// Stands in for a terminal: the test writes to input[1] what TerminalIo reads from input[0], and
// reads from output[0] what it writes to output[1]. Declare it before the TerminalIo, so that the
// descriptors outlive the object using them.
struct Pipes {
    std::array<int, 2> input{-1, -1};
    std::array<int, 2> output{-1, -1};
    Pipes() {
        EXPECT_EQ(::pipe(input.data()), 0);
        EXPECT_EQ(::pipe(output.data()), 0);
    }
    ~Pipes() {
        for (int fd : {input[0], input[1], output[0], output[1]}) {
            if (fd >= 0) ::close(fd);
        }
    }
    void type(std::string_view bytes) const {
        EXPECT_EQ(::write(input[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void closeInput() {
        ::close(input[1]);
        // Marks the end as closed, so that the destructor doesn't close the same number again.
        input[1] = -1;
    }
};

TEST(TerminalIo, WaitingWithoutInputTimesOut) {
    Pipes p;
    TerminalIo io(p.input[0], p.output[1]);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(io.wait(20ms), TerminalIo::Wake::timeout);
    // One millisecond of slack lets a wait that ends slightly early through rounding still pass.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 19ms);
    EXPECT_FALSE(io.inputReadable());
}

TEST(TerminalIo, InputWakesTheWaitAndIsRead) {
    Pipes p;
    TerminalIo io(p.input[0], p.output[1]);
    p.type("\x1b[A");
    EXPECT_TRUE(io.inputReadable());
    // This wait has no time limit, so the bytes must already be in the pipe or the test would
    // hang. The check before it consumed nothing.
    EXPECT_EQ(io.wait(std::nullopt), TerminalIo::Wake::input);
    std::string bytes;
    EXPECT_EQ(io.read(bytes), TerminalIo::Read::bytes);
    EXPECT_EQ(bytes, "\x1b[A");
}

TEST(TerminalIo, TheEndOfInputReadsAsClosed) {
    Pipes p;
    TerminalIo io(p.input[0], p.output[1]);
    // With the last write end closed, the pipe reports end of file. That wakes the wait as input,
    // and only the read tells it from real bytes.
    p.closeInput();
    EXPECT_EQ(io.wait(1000ms), TerminalIo::Wake::input);
    std::string bytes;
    EXPECT_EQ(io.read(bytes), TerminalIo::Read::closed);
}

TEST(TerminalIo, SignalsWakeTheWaitAndAreReportedOnce) {
    Pipes p;
    TerminalIo io(p.input[0], p.output[1]);
    struct Case {
        int signal;
        bool TerminalIo::Signals::*flag;
    };
    const Case cases[] = {
        {SIGWINCH, &TerminalIo::Signals::resize}, {SIGINT, &TerminalIo::Signals::quit},
        {SIGTERM, &TerminalIo::Signals::quit},    {SIGQUIT, &TerminalIo::Signals::quit},
        {SIGHUP, &TerminalIo::Signals::quit},     {SIGTSTP, &TerminalIo::Signals::suspend},
        {SIGCONT, &TerminalIo::Signals::resumed},
    };
    // One TerminalIo serves all cases, so each must leave no flag and no byte in the self-pipe
    // behind for the next.
    for (const Case& c : cases) {
        ::raise(c.signal);
        EXPECT_EQ(io.wait(1000ms), TerminalIo::Wake::signal) << c.signal;
        const TerminalIo::Signals s = io.takeSignals();
        EXPECT_TRUE(s.*c.flag) << c.signal;
        // Taking the signals clears them, so a second call finds every flag unset.
        const TerminalIo::Signals again = io.takeSignals();
        EXPECT_FALSE(again.quit || again.resize || again.suspend || again.resumed) << c.signal;
        EXPECT_EQ(io.wait(0ms), TerminalIo::Wake::timeout) << "the pipe was emptied";
    }
}

TEST(TerminalIo, WritesEverythingAndPutsTheHandlersBack) {
    Pipes p;
    {
        TerminalIo io(p.input[0], p.output[1]);
        EXPECT_TRUE(io.write("hallo"));
        std::array<char, 8> got{};
        EXPECT_EQ(::read(p.output[0], got.data(), got.size()), 5);
        EXPECT_EQ(std::string(got.data(), 5), "hallo");
        EXPECT_FALSE(io.isTerminal());
    }
    // Passing no new action makes sigaction a mere query. It has to follow the inner scope, whose
    // end destroys the TerminalIo and restores the handlers.
    struct sigaction now {};
    sigaction(SIGWINCH, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace q4
