#pragma once
// The commands for scripts: show, export, import and diff. Each works
// without a terminal, collects what goes to standard output and standard
// error, and returns the exit status: 0 done, 1 a data or file error (diff:
// 1 the files differ, 2 trouble).
#include <string>
#include <vector>

#include "cli/terminal_text.h"
#include "platform/system_calls.h"

namespace q4::cli {

struct Output {
    Charset charset = Charset::utf8;
    std::string out;
    std::string err;
};

inline constexpr int exitOk = 0;
inline constexpr int exitFailure = 1;
inline constexpr int exitDiffTrouble = 2;

// `slots` empty: the party and every character.
int showCommand(const std::string& file, const std::vector<int>& slots, Output& output);
int exportCommand(const std::string& file, Output& output);
// `document` "-" (or empty): standard input.
int importCommand(const std::string& file, const std::string& document, bool dryRun, Output& output,
                  SystemCalls& calls = SystemCalls::real());
int diffCommand(const std::string& before, const std::string& after, bool json, Output& output);

// The document's text as it is read: "-" and "" are standard input.
int importText(const std::string& file, const std::string& documentName,
               const std::string& documentText, bool dryRun, Output& output,
               SystemCalls& calls = SystemCalls::real());

}  // namespace q4::cli
