// TerminalIo on pipes instead of a terminal: waiting, reading, the end of input,
// and signals arriving through the self-pipe.
#include "platform/terminal_io.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>

namespace q4 {
namespace {

using namespace std::chrono_literals;

// The ends input[0] and output[1] go to TerminalIo, while the test types into input[1] and reads
// output[0]. Each test declares its Pipes before the TerminalIo, so the descriptors are closed
// only after that object is gone. An end of -1 is not open and is skipped by the destructor.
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
        // One write has to take everything; the short key sequences used here fit into an empty
        // pipe.
        EXPECT_EQ(::write(input[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void closeInput() {
        ::close(input[1]);
        // Keeps the destructor from closing the number a second time, when it may already belong
        // to another descriptor.
        input[1] = -1;
    }
};

TEST(TerminalIo, WaitingWithoutInputTimesOut) {
    Pipes p;
    TerminalIo io(p.input[0], p.output[1]);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(io.wait(20ms), TerminalIo::Wake::timeout);
    // One millisecond less than the timeout leaves room for rounding between the wait and this
    // clock.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 19ms);
    EXPECT_FALSE(io.inputReadable());
}

TEST(TerminalIo, InputWakesTheWaitAndIsRead) {
    Pipes p;
    TerminalIo io(p.input[0], p.output[1]);
    p.type("\x1b[A");
    EXPECT_TRUE(io.inputReadable());
    EXPECT_EQ(io.wait(std::nullopt), TerminalIo::Wake::input);
    std::string bytes;
    EXPECT_EQ(io.read(bytes), TerminalIo::Read::bytes);
    EXPECT_EQ(bytes, "\x1b[A");
}

TEST(TerminalIo, TheEndOfInputReadsAsClosed) {
    Pipes p;
    TerminalIo io(p.input[0], p.output[1]);
    p.closeInput();
    // A closed write end makes the read end readable, so the wait reports input as it does for a
    // key; only the read that follows tells the two apart.
    EXPECT_EQ(io.wait(1000ms), TerminalIo::Wake::input);
    std::string bytes;
    EXPECT_EQ(io.read(bytes), TerminalIo::Read::closed);
}

TEST(TerminalIo, SignalsWakeTheWaitAndAreReportedOnce) {
    Pipes p;
    TerminalIo io(p.input[0], p.output[1]);
    struct Case {
        int signal;
        // A pointer to member lets each row name the flag it expects; four different signals share
        // quit.
        bool TerminalIo::Signals::*flag;
    };
    const Case cases[] = {
        {SIGWINCH, &TerminalIo::Signals::resize}, {SIGINT, &TerminalIo::Signals::quit},
        {SIGTERM, &TerminalIo::Signals::quit},    {SIGQUIT, &TerminalIo::Signals::quit},
        {SIGHUP, &TerminalIo::Signals::quit},     {SIGTSTP, &TerminalIo::Signals::suspend},
        {SIGCONT, &TerminalIo::Signals::resumed},
    };
    for (const Case& c : cases) {
        ::raise(c.signal);
        // raise returns after the handler has run, so the signal is already recorded here and the
        // second of timeout is only an upper bound.
        EXPECT_EQ(io.wait(1000ms), TerminalIo::Wake::signal) << c.signal;
        const TerminalIo::Signals s = io.takeSignals();
        EXPECT_TRUE(s.*c.flag) << c.signal;
        const TerminalIo::Signals again = io.takeSignals();
        EXPECT_FALSE(again.quit || again.resize || again.suspend || again.resumed) << c.signal;
        // A wait of zero only looks: a byte left over from this signal would wake it, and would
        // also make the next case pass without its own signal.
        EXPECT_EQ(io.wait(0ms), TerminalIo::Wake::timeout) << "the pipe was emptied";
    }
}

void markHandler(int) {}

// Installs a known handler for each signal first. With the defaults in place, a TerminalIo that
// merely reset them to SIG_DFL would pass as well.
TEST(TerminalIo, EveryHandlerItInstalledIsPutBackAsItWas) {
    const int signals[] = {SIGWINCH, SIGINT,  SIGTERM, SIGQUIT, SIGHUP, SIGTSTP,
                           SIGCONT,  SIGSEGV, SIGABRT, SIGBUS,  SIGFPE};
    struct sigaction mark {};
    mark.sa_handler = markHandler;
    sigemptyset(&mark.sa_mask);
    std::array<struct sigaction, std::size(signals)> before{};
    for (std::size_t i = 0; i < std::size(signals); ++i) {
        sigaction(signals[i], &mark, &before[i]);
    }
    stack_t stackBefore{};
    // A null first argument only queries the alternate signal stack, so the state is noted without
    // being changed.
    sigaltstack(nullptr, &stackBefore);
    {
        // The inner block ends the life of the TerminalIo, so the checks after it see what its
        // destructor left behind.
        Pipes p;
        TerminalIo io(p.input[0], p.output[1]);
        struct sigaction during {};
        sigaction(SIGSEGV, nullptr, &during);
        EXPECT_NE(during.sa_handler, markHandler) << "the crash handler was not installed";
    }
    for (std::size_t i = 0; i < std::size(signals); ++i) {
        struct sigaction now {};
        // One call does both: it reports the handler now in force and puts back the one from
        // before the test, so later tests find the process as it was.
        sigaction(signals[i], &before[i], &now);
        EXPECT_EQ(now.sa_handler, markHandler) << "signal " << signals[i] << " not put back";
    }
    stack_t stackAfter{};
    sigaltstack(nullptr, &stackAfter);
    EXPECT_EQ(stackAfter.ss_flags, stackBefore.ss_flags);
    EXPECT_EQ(stackAfter.ss_sp, stackBefore.ss_sp) << "the crash stack is still in place";
}

TEST(TerminalIo, TheQuitSignalIsNamed) {
    Pipes p;
    TerminalIo io(p.input[0], p.output[1]);
    for (int sig : {SIGINT, SIGTERM, SIGQUIT, SIGHUP}) {
        ::raise(sig);
        EXPECT_EQ(io.takeSignals().quitSignal, sig);
        // Taking the signals also clears the number, so a second call gives 0 instead of the old
        // signal.
        EXPECT_EQ(io.takeSignals().quitSignal, 0);
    }
}

// The program's modes on a pseudo-terminal, and the terminal's own back after.
TEST(TerminalIo, ProgramModesTurnOffEchoLinesAndFlowControlAndComeBack) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    struct termios shell {};
    ASSERT_EQ(tcgetattr(slave, &shell), 0);
    // Switches on what the program modes are to switch off. If a flag were off from the start,
    // finding it off later would prove nothing.
    shell.c_iflag |= IXON | ICRNL;
    shell.c_lflag |= ICANON | ECHO;
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &shell), 0);
    {
        TerminalIo io(slave, slave);
        ASSERT_TRUE(io.enterProgramModes());
        struct termios program {};
        tcgetattr(slave, &program);
        EXPECT_FALSE(program.c_iflag & IXON) << "Ctrl+S would freeze the screen";
        EXPECT_FALSE(program.c_iflag & ICRNL);
        EXPECT_FALSE(program.c_lflag & (ICANON | ECHO));
        EXPECT_TRUE(program.c_lflag & ISIG) << "Ctrl+C and Ctrl+Z must stay signals";
        // Without ICANON, VMIN is the number of bytes a read waits for; 1 makes it return with the
        // first key byte.
        EXPECT_EQ(program.c_cc[VMIN], 1);
        io.restoreModes();
        struct termios back {};
        tcgetattr(slave, &back);
        EXPECT_TRUE(back.c_iflag & IXON);
        EXPECT_TRUE(back.c_lflag & ICANON);
        // Enters the modes a second time after a restore, so the object is destroyed after an
        // entry and not right after restoreModes.
        io.enterProgramModes();  // as after fg
    }
    ::close(slave);
    ::close(master);
}

TEST(TerminalIo, EndingBySignalIsWhatTheParentSees) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        // The signal ends the process that receives it, so each case runs in a child and the
        // parent looks at how it died.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigaction(sig, &ignore, nullptr);  // even a signal ignored before
            sigset_t blocked{};
            sigemptyset(&blocked);
            sigaddset(&blocked, sig);
            sigprocmask(SIG_BLOCK, &blocked, nullptr);  // or blocked
            // With the signal ignored and blocked, a plain raise would leave the child alive; it
            // dies by sig only if both are undone first.
            endBySignal(sig);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Stays false for a child that exits with a code such as 130, so only a real death by
        // signal passes.
        EXPECT_TRUE(WIFSIGNALED(status)) << sig;
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), sig);
        }
    }
}

TEST(TerminalIo, WritesEverythingAndPutsTheHandlersBack) {
    Pipes p;
    {
        TerminalIo io(p.input[0], p.output[1]);
        EXPECT_TRUE(io.write("hallo"));
        std::array<char, 8> got{};
        // The buffer has room for 8 bytes, yet a pipe read returns what is there, so 5 means that
        // neither more nor less was written.
        EXPECT_EQ(::read(p.output[0], got.data(), got.size()), 5);
        EXPECT_EQ(std::string(got.data(), 5), "hallo");
        EXPECT_FALSE(io.isTerminal());
    }
    struct sigaction now {};
    sigaction(SIGWINCH, nullptr, &now);
    // Holds only if SIGWINCH had its default handler before this test, which is why the tests
    // above have to leave the handlers as they found them.
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace q4
