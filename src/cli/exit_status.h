#pragma once
// The exit statuses of the commands for scripts, one meaning each, so that a
// script can tell a refused document from a file it could not read, a lock
// worth retrying, or a write that failed. The manual page lists them.
namespace q4::cli::exit_status {

inline constexpr int done = 0;
inline constexpr int refused = 1;      // the document or an assignment was refused
inline constexpr int usage = 2;        // wrong usage
inline constexpr int unreadable = 3;   // the saved game (or the document) cannot be opened or read
inline constexpr int locked = 4;       // another program holds the saved game's lock: try again
inline constexpr int notWritten = 5;   // writing failed or its outcome is uncertain
inline constexpr int wouldChange = 6;  // --dry-run --exit-code: the document would change the file

// diff, as diff(1) has them.
inline constexpr int same = 0;
inline constexpr int different = 1;
inline constexpr int diffTrouble = 2;

}  // namespace q4::cli::exit_status
