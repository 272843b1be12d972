#pragma once
// The system calls of a full-screen terminal program, kept here so that the
// terminal back end itself makes none: the terminal's modes, signals through a
// self-pipe, sleeping in poll() until a byte or a signal arrives, reading the
// input, the window size, stopping for Ctrl+Z, a crash handler that puts the
// terminal back, and ending by the signal that asked the program to end.
//
// Handlers only set a flag and write a byte into the pipe; the program's loop
// does the work. One TerminalIo per process.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace q4 {

class TerminalIo {
  public:
    // Remembers the terminal modes of `inputFd` (for the crash handler) and installs
    // the handlers for SIGWINCH, SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGTSTP, SIGCONT
    // and, for crashes, SIGSEGV, SIGABRT, SIGBUS, SIGFPE.
    TerminalIo(int inputFd, int outputFd);
    // Puts the previous handlers back and closes the pipe.
    ~TerminalIo();
    TerminalIo(const TerminalIo&) = delete;
    TerminalIo& operator=(const TerminalIo&) = delete;

    bool isTerminal() const;

    // The program's modes: keys unbuffered and not echoed, Ctrl+C, Ctrl+Z and
    // Ctrl+Backslash still signals, no CR/LF translation, and no XON/XOFF flow
    // control (a reflexive Ctrl+S must not freeze the screen). False when the
    // terminal refused them.
    bool enterProgramModes();
    // The modes the terminal had when this TerminalIo was made.
    void restoreModes();

    enum class Wake { input, signal, timeout, failed };
    // Sleeps until input is readable, a signal arrived or the time-out (if any) ran
    // out; `failed` when waiting itself failed (the program cannot go on reading).
    Wake wait(std::optional<std::chrono::milliseconds> timeout);
    // True when a read would return at once (bytes, end of file or an error).
    bool inputReadable();

    enum class Read { bytes, nothing, closed };
    // Appends what is readable now; `closed` at end of file or when the terminal failed.
    Read read(std::string& append);

    // Writes all of `bytes` to the terminal; false when it failed (terminal gone).
    bool write(std::string_view bytes);

    struct Signals {
        bool quit = false;     // SIGINT, SIGTERM, SIGQUIT, SIGHUP
        int quitSignal = 0;    // which of them (the last one), 0 for none
        bool resize = false;   // SIGWINCH
        bool suspend = false;  // SIGTSTP (Ctrl+Z)
        bool resumed = false;  // SIGCONT
    };
    // The signals that arrived since the last call.
    Signals takeSignals();

    struct Size {
        int rows = 0;
        int cols = 0;
    };
    std::optional<Size> windowSize() const;

    // What the crash handler writes before the default action (leave the alternate
    // screen, show the cursor, mouse reporting off); it also restores the modes
    // saved at construction.
    void setCrashRestoreSequence(std::string_view bytes);

    // Stops the process (as Ctrl+Z does) and returns once it is continued. The
    // caller puts the terminal back before and takes it over again after.
    void stopProcess();

    // Reads and discards input until `quiet` passes without a byte (at most `limit`),
    // then discards what the terminal still holds, so no late mouse report reaches
    // the shell.
    void drainInput(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);
    // Reads and discards input until `answered` has seen, in the chunks read, the
    // answer to a request sent before (at most `limit`), then discards what the
    // terminal still holds. A terminal answers after all it sent before, so this
    // ends as soon as nothing can be in flight any more.
    void drainInputUntil(const std::function<bool(std::string_view chunk)>& answered,
                         std::chrono::milliseconds limit);

  private:
    int inputFd_;
    int outputFd_;
};

// Ends the process by `sig` with its default action (a shell then reports, say,
// 130 after Ctrl+C), as a program that never caught it would have ended. Call it
// once the terminal is put back; it does not return.
[[noreturn]] void endBySignal(int sig);

}  // namespace q4
