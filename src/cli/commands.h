#pragma once
// The commands for scripts: show, export, import, set, diff and schema. Each
// works without a terminal, collects what goes to standard output and
// standard error, and returns its exit status (cli/exit_status.h).
#include <string>
#include <vector>

#include "cli/document.h"
#include "cli/terminal_text.h"
#include "platform/system_calls.h"

namespace q4::cli {

struct Output {
    Charset charset = Charset::utf8;
    bool json = false;  // errors as a JSON document on standard output
    std::string out;
    std::string err;
};

// What the command line gave a command: its options and, after them, its
// arguments in order.
struct Invocation {
    std::vector<std::string> arguments;
    bool dryRun = false;
    bool exitCode = false;  // --dry-run: "would change" by the exit status
    bool json = false;
    bool lenient = false;  // import: carry a whole export into another saved game
};

// A saved game that is "-" is read from standard input (show, export, diff).
int showCommand(const Invocation& invocation, Output& output);
int exportCommand(const Invocation& invocation, Output& output);
int importCommand(const Invocation& invocation, Output& output);
int setCommand(const Invocation& invocation, Output& output,
               SystemCalls& calls = SystemCalls::real());
int diffCommand(const Invocation& invocation, Output& output);
int schemaCommand(const Invocation& invocation, Output& output);

// import with the document's text already read ("-" or "" names standard input).
int importText(const std::string& file, const std::string& documentName,
               const std::string& documentText, const Invocation& options, Output& output,
               SystemCalls& calls = SystemCalls::real());

}  // namespace q4::cli
