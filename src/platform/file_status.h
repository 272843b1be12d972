#pragma once
// Outcomes of file operations as values: success, or an error that carries a
// German reason for the user. Nothing here throws or ends the program.
#include <string>
#include <utility>
#include <variant>

namespace q4 {

// What went wrong, for callers that react differently (the shell asks before
// overwriting a file that changed; everything else it only reports).
enum class FileProblem {
    noPath,
    notFound,
    danglingLink,
    linkToLink,
    untrustedLink,  // another user's link in a sticky folder that everyone may write
    directory,
    notRegularFile,
    empty,
    tooShort,
    noReadPermission,
    noWritePermission,
    changedOnDisk,
    locked,  // another program held the lock on the file for too long
    noSpace,
    systemError,
};

struct FileError {
    FileProblem problem = FileProblem::systemError;
    // One or two German sentences in UTF-8, without the file name (the caller
    // names the file). Convert to code page 437 before showing it on screen.
    std::string reason;
    // Set when the failure came at or after the first byte was sent to the
    // file: the file may hold a partly written save.
    bool stateUncertain = false;
};

class [[nodiscard]] Status {
  public:
    Status() = default;  // success
    Status(FileError error) : error_(std::move(error)), failed_(true) {}
    static Status success() { return Status(); }

    bool ok() const { return !failed_; }
    // Only meaningful when !ok().
    const FileError& error() const { return error_; }

  private:
    FileError error_;
    bool failed_ = false;
};

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::move(value)) {}
    Result(FileError error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    // Precondition for value(): ok(); for error(): !ok().
    T& value() { return *std::get_if<T>(&state_); }
    const T& value() const { return *std::get_if<T>(&state_); }
    const FileError& error() const { return *std::get_if<FileError>(&state_); }
    Status status() const { return ok() ? Status() : Status(error()); }

  private:
    std::variant<T, FileError> state_;
};

// The German meaning of an errno value, as a short phrase
// ("Kein Speicherplatz mehr auf dem Datenträger").
std::string systemErrorText(int errnum);

// A FileError for a failed system call; ENOSPC and EDQUOT become noSpace.
FileError systemFileError(int errnum, bool stateUncertain = false);

// 13843 -> "13.843", the German way of grouping digits.
std::string groupedNumber(unsigned long long value);

}  // namespace q4
