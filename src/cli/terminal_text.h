#pragma once
// Text from outside (arguments, file names, names from a saved game or a
// document, reasons from the system) on its way to a terminal: nothing in it
// may reach the terminal as a control sequence.
#include <string>
#include <string_view>

namespace q4::cli {

// How the terminal shows characters: UTF-8, or plain ASCII letters (ä -> a)
// in a locale without UTF-8, as the screens do.
enum class Charset { utf8, plain };

// `text` with every control character visible instead of acting: C0 and DEL
// as \xHH (ESC as \x1b), C1 as \u0080 ... \u009f; invalid UTF-8 bytes become
// U+FFFD (or "?" in plain letters).
std::string escaped(std::string_view text);

// Text of the program's own, with outside parts already escaped, for the
// terminal's charset: in plain letters every character beyond ASCII becomes
// its plain letter or "?". Line ends and tabs stay; any other control
// character left over is escaped all the same.
std::string forTerminal(std::string_view text, Charset charset);

}  // namespace q4::cli
