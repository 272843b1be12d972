/*
 * Connects a full-screen program to its terminal and to the signals it receives. The constructor
 * opens a non-blocking self-pipe, saves the terminal modes and installs the handlers, which share
 * file-level variables with the class because a signal handler is given no object. A wake signal
 * sets its flag and writes a byte to the pipe; wait() finds the pipe readable and returns
 * Wake::signal, after which takeSignals() hands out the flags and clears them. The crash handler
 * relies on modes and bytes prepared beforehand. The destructor undoes the installation before it
 * closes the pipe.
 */
#include "platform/terminal_io.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace q4 {
namespace {

// State the signal handlers touch: plain data, written before they are installed.
volatile sig_atomic_t quitFlag = 0;  // the quit signal's number
volatile sig_atomic_t resizeFlag = 0;
volatile sig_atomic_t suspendFlag = 0;
volatile sig_atomic_t resumedFlag = 0;
// -1 also means that no TerminalIo exists; the constructor tests this to refuse a second one.
int wakeRead = -1;
int wakeWrite = -1;

struct termios savedModes;
// False when tcgetattr failed, for instance because the input is not a terminal; then modes are
// neither changed nor restored.
bool haveSavedModes = false;
int crashInputFd = 0;
int crashOutputFd = 1;
std::array<char, 256> crashBytes{};
std::size_t crashLength = 0;

// The crash handler runs on a stack of its own, so a stack overflow still restores.
alignas(16) std::array<char, 64 * 1024> crashStack;
stack_t previousStack{};

constexpr std::array wakeSignals = {SIGWINCH, SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGTSTP, SIGCONT};
constexpr std::array crashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
// Entry i belongs to wakeSignals[i]; constructor and destructor depend on the same order.
std::array<struct sigaction, wakeSignals.size()> previousWake{};
std::array<struct sigaction, crashSignals.size()> previousCrash{};

void onWakeSignal(int sig) {
    // The write below may change errno while the interrupted code is about to read its own.
    const int savedErrno = errno;
    switch (sig) {
        case SIGWINCH:
            resizeFlag = 1;
            break;
        case SIGTSTP:
            suspendFlag = 1;
            break;
        case SIGCONT:
            resumedFlag = 1;
            break;
        default:
            quitFlag = sig;
            break;
    }
    // The flag is set before the byte goes out, so whoever wakes through the pipe already finds
    // it.
    if (wakeWrite >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeWrite, &byte, 1);  // full pipe: awake anyway
    }
    errno = savedErrno;
}

// Async-signal-safe: only tcsetattr and write, then the default action.
void onCrashSignal(int sig) {
    // TCSANOW acts at once; waiting for pending output, as setModes() does, could hold up the
    // crash.
    if (haveSavedModes) tcsetattr(crashInputFd, TCSANOW, &savedModes);
    std::size_t done = 0;
    while (done < crashLength) {
        const ssize_t n = ::write(crashOutputFd, crashBytes.data() + done, crashLength - done);
        if (n <= 0 && errno != EINTR) break;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    // SA_RESETHAND put the default action back; the signal is raised again with it.
    raise(sig);
}

void install(int sig, void (*handler)(int), int flags, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(sig, &action, previous);
}

// Output already written is sent with the modes it was written under.
bool setModes(int fd, const struct termios& modes) {
    // TCSADRAIN waits for the output to leave, and a signal can interrupt that wait, hence the
    // retry.
    while (tcsetattr(fd, TCSADRAIN, &modes) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

void drainPipe() {
    std::array<char, 64> buffer{};
    // The pipe is non-blocking, so read fails with EAGAIN once it is empty and the loop ends; on a
    // blocking pipe it would hang here.
    while (::read(wakeRead, buffer.data(), buffer.size()) > 0) {
    }
}

// Clears only a set flag, so a signal arriving between the test and the clear
// is never lost (at worst two signals count as one).
int takeValue(volatile sig_atomic_t& flag) {
    const int value = flag;
    if (value != 0) flag = 0;
    return value;
}

bool takeFlag(volatile sig_atomic_t& flag) {
    return takeValue(flag) != 0;
}

}  // namespace

TerminalIo::TerminalIo(int inputFd, int outputFd) : inputFd_(inputFd), outputFd_(outputFd) {
    if (wakeRead >= 0) throw std::logic_error("only one TerminalIo per process");
    std::array<int, 2> fds{};
    // O_NONBLOCK serves both ends: the handler cannot get stuck on a full pipe, and drainPipe()
    // can stop at an empty one.
    if (::pipe2(fds.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error(std::string("Interner Fehler (pipe): ") + std::strerror(errno));
    }
    wakeRead = fds[0];
    wakeWrite = fds[1];
    // Flags left from an earlier TerminalIo of the same process are cleared before the new
    // handlers can set them.
    quitFlag = 0;
    resizeFlag = 0;
    suspendFlag = 0;
    resumedFlag = 0;
    crashInputFd = inputFd;
    crashOutputFd = outputFd;
    haveSavedModes = tcgetattr(inputFd, &savedModes) == 0;
    for (std::size_t i = 0; i < wakeSignals.size(); ++i) {
        // SA_RESTART resumes interrupted reads and writes, but poll on Linux still returns EINTR,
        // which wait() reports as a signal.
        install(wakeSignals[i], onWakeSignal, SA_RESTART, &previousWake[i]);
    }
    stack_t stack{};
    stack.ss_sp = crashStack.data();
    stack.ss_size = crashStack.size();
    sigaltstack(&stack, &previousStack);
    for (std::size_t i = 0; i < crashSignals.size(); ++i) {
        // SA_NODEFER keeps the signal unblocked inside its handler, so the raise there takes
        // effect immediately; SA_ONSTACK uses the stack registered just above.
        install(crashSignals[i], onCrashSignal, SA_RESETHAND | SA_NODEFER | SA_ONSTACK,
                &previousCrash[i]);
    }
}

TerminalIo::~TerminalIo() {
    // The handlers go first: one that ran after the pipe was closed would write to a closed or
    // reused descriptor.
    for (std::size_t i = 0; i < wakeSignals.size(); ++i) {
        sigaction(wakeSignals[i], &previousWake[i], nullptr);
    }
    for (std::size_t i = 0; i < crashSignals.size(); ++i) {
        sigaction(crashSignals[i], &previousCrash[i], nullptr);
    }
    sigaltstack(&previousStack, nullptr);
    ::close(wakeRead);
    ::close(wakeWrite);
    wakeRead = wakeWrite = -1;
    haveSavedModes = false;
    crashLength = 0;
}

bool TerminalIo::isTerminal() const {
    return ::isatty(inputFd_) == 1 && ::isatty(outputFd_) == 1;
}

bool TerminalIo::enterProgramModes() {
    if (!haveSavedModes) return false;
    // Starting from the saved modes makes repeated calls give the same result. ISIG is left as it
    // was, so the signal keys keep working.
    struct termios modes = savedModes;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    modes.c_lflag |= NOFLSH;  // Ctrl+C must not throw away keys typed ahead of it
    modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    // A read waits for at least one byte and then returns without an inter-byte timer.
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return setModes(inputFd_, modes);
}

void TerminalIo::restoreModes() {
    if (haveSavedModes) setModes(inputFd_, savedModes);
}

TerminalIo::Wake TerminalIo::wait(std::optional<std::chrono::milliseconds> timeout) {
    std::array<pollfd, 2> fds{{{inputFd_, POLLIN, 0}, {wakeRead, POLLIN, 0}}};
    // -1 makes poll wait without limit; a negative time-out is raised to 0 so that it cannot turn
    // into that.
    const int ms = timeout ? static_cast<int>(std::max<long long>(timeout->count(), 0)) : -1;
    const int n = ::poll(fds.data(), fds.size(), ms);
    if (n < 0) return errno == EINTR ? Wake::signal : Wake::failed;  // EINTR: see the flags
    // The pipe is checked before the input, so a signal wins when both are ready; the unread input
    // is reported by the next call. Draining comes before the caller takes the flags, so a signal
    // arriving later leaves a new byte and ends the next wait.
    if (fds[1].revents != 0) {
        drainPipe();
        return Wake::signal;
    }
    if (fds[0].revents != 0) return Wake::input;
    return Wake::timeout;
}

bool TerminalIo::inputReadable() {
    pollfd fd{inputFd_, POLLIN, 0};
    // poll also reports hang-ups and errors that were not asked for, so a nonzero revents covers
    // those as well.
    return ::poll(&fd, 1, 0) > 0 && fd.revents != 0;
}

TerminalIo::Read TerminalIo::read(std::string& append) {
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = ::read(inputFd_, buffer.data(), buffer.size());
        if (n > 0) {
            // One successful read ends the call, so longer input than 4096 bytes takes further
            // calls.
            append.append(buffer.data(), static_cast<std::size_t>(n));
            return Read::bytes;
        }
        if (n == 0) return Read::closed;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return Read::nothing;
        return Read::closed;  // EIO after a hang-up, EBADF, ...
    }
}

bool TerminalIo::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(outputFd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A non-blocking output is full: wait up to 100 ms for room, then let the next write
            // show what the state is.
            pollfd fd{outputFd_, POLLOUT, 0};
            ::poll(&fd, 1, 100);
        } else {
            return false;
        }
    }
    return true;
}

TerminalIo::Signals TerminalIo::takeSignals() {
    Signals s;
    s.quitSignal = takeValue(quitFlag);
    // Derived from the value already taken, so quit and quitSignal cannot disagree when another
    // signal arrives in between.
    s.quit = s.quitSignal != 0;
    s.resize = takeFlag(resizeFlag);
    s.suspend = takeFlag(suspendFlag);
    s.resumed = takeFlag(resumedFlag);
    return s;
}

std::optional<TerminalIo::Size> TerminalIo::windowSize() const {
    winsize ws{};
    // A terminal that does not know its size reports zeros, which count as no size.
    if (::ioctl(outputFd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) {
        return std::nullopt;
    }
    return Size{ws.ws_row, ws.ws_col};
}

void TerminalIo::setCrashRestoreSequence(std::string_view bytes) {
    // A sequence longer than the 256-byte buffer is cut off there.
    const std::size_t n = std::min(bytes.size(), crashBytes.size());
    crashLength = 0;  // a crash meanwhile writes nothing half-copied
    std::copy_n(bytes.data(), n, crashBytes.data());
    crashLength = n;
}

void TerminalIo::stopProcess() {
    ::raise(SIGSTOP);
    // Continued: SIGCONT set `resumed`; the caller redraws in any case.
}

void TerminalIo::drainInput(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    std::array<char, 1024> buffer{};
    while (Clock::now() < deadline) {
        pollfd fd{inputFd_, POLLIN, 0};
        // Each chunk read starts the quiet period anew; a poll that times out means it has passed.
        if (::poll(&fd, 1, static_cast<int>(quiet.count())) <= 0) break;
        if (::read(inputFd_, buffer.data(), buffer.size()) <= 0) break;
    }
    if (::isatty(inputFd_) == 1) tcflush(inputFd_, TCIFLUSH);
}

void TerminalIo::drainInputUntil(const std::function<bool(std::string_view chunk)>& answered,
                                 std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    std::array<char, 1024> buffer{};
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        // Rounded up, because 0.4 ms left would otherwise become 0 and poll would return without
        // waiting; here it waits 1 ms.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        pollfd fd{inputFd_, POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
        // An interrupted poll starts over with the time left computed afresh, so signals do not
        // extend the limit.
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = ::read(inputFd_, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // The view points into the local buffer and is valid only during the call. An answer may
        // be split over two chunks, so the callback has to remember what it has seen.
        if (answered(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) break;
    }
    if (::isatty(inputFd_) == 1) tcflush(inputFd_, TCIFLUSH);
}

void endBySignal(int sig) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
    // If the signal were blocked, the raise would only leave it pending and the process would go
    // on to _exit instead of dying by the signal.
    sigset_t only{};
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);  // not reached for the signals that end a process
}

}  // namespace q4
