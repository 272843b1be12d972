/*
 * Table-driven tests feed raw terminal bytes to a KeyDecoder and compare the resulting
 * InputEvents, order included. A Case holds reads with the pause before each; run() plays them
 * into a fresh decoder, reports a closing silence if asked, and joins what feed() and silence()
 * return. expectAll() does this for a list of cases with UTF-8 text and no terminal keys. Time is
 * passed in as durations, so the tests never wait. Tests that look at sleepLimit() or
 * sequencePending() between steps, or build their input in loops, drive a decoder directly.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>

#include "screen/cp437.h"

namespace q4 {

// Readable failures: "key 0x4800", "mouse press left 5,10".
void PrintTo(const InputEvent& e, std::ostream* os) {
    // gtest finds PrintTo by argument-dependent lookup, so it stands in q4 beside InputEvent and
    // not in the unnamed namespace. The key case puts std::dec back because the stream is shared
    // and later numbers would otherwise come out in hex.
    switch (e.type) {
        case InputEvent::Type::key:
            *os << "key 0x" << std::hex << e.key << std::dec;
            break;
        case InputEvent::Type::quit:
            *os << "quit";
            break;
        case InputEvent::Type::paste:
            *os << "paste \"" << e.text << "\"";
            break;
        case InputEvent::Type::mouse:
            *os << "mouse action " << int(e.mouse.action) << " button " << int(e.mouse.button)
                << " at " << e.mouse.row << "," << e.mouse.col;
            break;
    }
}

namespace {

using namespace std::chrono_literals;
using Button = MouseEvent::Button;
using Action = MouseEvent::Action;

// One read from the terminal. Cases use several chunks where the decoder must keep unfinished
// bytes between calls or where the pause decides the meaning.
struct Chunk {
    std::string bytes;
    KeyDecoder::Duration after{0};  // since the previous byte
};

struct Case {
    const char* what;
    std::vector<Chunk> input;
    std::vector<InputEvent> expected;
    KeyDecoder::Duration silenceAfter{0};  // reported after the input, if not 0
};

InputEvent K(KeyCode k) {
    return InputEvent::ofKey(k);
}
// Row comes first here, column first in the terminal's reports: Esc [ < 0;10;5 M is expected as
// M(5, 10, ...).
InputEvent M(int row, int col, Button b, Action a) {
    return InputEvent::ofMouse({row, col, b, a});
}
// Typed keys are built from code page 437 bytes, so ä becomes the single byte 0x84. The cast keeps
// bytes above 0x7F from turning negative where char is signed, and at(0) throws if the conversion
// leaves nothing.
InputEvent typed(const char* utf8) {
    return K(typedKey(static_cast<std::uint8_t>(toCp437(utf8).at(0))));
}

// A new decoder for each run keeps pending bytes, click times and paste state from leaking into
// the next case.
std::vector<InputEvent> run(const Case& c, KeyDecoder::Text text = KeyDecoder::Text::utf8,
                            std::vector<KeyDecoder::KeyString> terminalKeys = {}) {
    KeyDecoder decoder(text, std::move(terminalKeys));
    std::vector<InputEvent> got;
    for (const Chunk& chunk : c.input) {
        // The pause goes in with the bytes because feed() itself must settle what was pending
        // before it decodes the new ones. Joining the results fixes the order of events but not
        // which read produced them.
        for (const InputEvent& e : decoder.feed(chunk.bytes, chunk.after)) got.push_back(e);
    }
    // An ambiguous ending stays in the decoder without this call: Esc O needs 25 ms of quiet
    // before it counts as Alt+O.
    if (c.silenceAfter > 0ms) {
        for (const InputEvent& e : decoder.silence(c.silenceAfter)) got.push_back(e);
    }
    return got;
}

void expectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(run(c), c.expected) << c.what;
}

// A modifier parameter is 1 plus Shift 1, Alt 2 and Ctrl 4, so 1;5A is Ctrl+Up, reported as plain
// Up. For Tab and letters it counts: in 27;3;100~ the 3 is Alt and 100 is 'd', and 9;2u is
// Shift+Tab.
TEST(KeyDecoder, XtermCursorEditingAndFunctionKeys) {
    // Application keypad letters lie 0x40 above their character: p (0x70) gives '0' (0x30), the
    // low byte of 0x5230, and M (0x4D) gives carriage return, hence Enter.
    expectAll({
        {"CSI arrows",
         {{"\x1b[A\x1b[B\x1b[C\x1b[D"}},
         {K(key::up), K(key::down), K(key::right), K(key::left)}},
        {"SS3 arrows (application cursor mode)",
         {{"\x1bOA\x1bOB\x1bOC\x1bOD"}},
         {K(key::up), K(key::down), K(key::right), K(key::left)}},
        {"Home End, CSI and SS3",
         {{"\x1b[H\x1b[F\x1bOH\x1bOF"}},
         {K(key::home), K(key::end), K(key::home), K(key::end)}},
        {"Insert Delete PgUp PgDn",
         {{"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}},
         {K(key::insert), K(key::del), K(key::pageUp), K(key::pageDown)}},
        {"F1..F4 SS3",
         {{"\x1bOP\x1bOQ\x1bOR\x1bOS"}},
         {K(key::f1), K(key::f2), K(key::f3), K(key::f4)}},
        {"F5..F12",
         {{"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"}},
         {K(key::f5), K(key::f6), K(key::f7), K(key::f8), K(key::f9), K(key::f10), K(key::f11),
          K(key::f12)}},
        {"modifier parameters give the plain key",
         {{"\x1b[1;5A\x1b[1;2P\x1b[3;5~\x1b[1;3F"}},
         {K(key::up), K(key::f1), K(key::del), K(key::end)}},
        {"Shift+Tab", {{"\x1b[Z"}}, {K(key::shiftTab)}},
        {"keypad Enter", {{"\x1bOM"}}, {K(key::enter)}},
        {"keypad digits in application mode",
         {{"\x1bOp\x1bOy\x1bOk\x1bOm"}},
         {K(0x5230), K(0x4939), K(0x4E2B), K(0x4A2D)}},
        {"modifyOtherKeys and CSI u",
         {{"\x1b[27;3;100~\x1b[100;3u\x1b[9;2u\x1b[97u"}},
         {K(altKey('d')), K(altKey('d')), K(key::shiftTab), typed("a")}},
    });
}

TEST(KeyDecoder, TmuxAndScreenKeys) {
    // Home and End arrive here as 1~ and 4~, from xterm as H and F, from rxvt as 7~ and 8~. The
    // decoder is not told which terminal it serves, so these forms must work side by side.
    expectAll({
        {"Home End as CSI 1~ 4~", {{"\x1b[1~\x1b[4~"}}, {K(key::home), K(key::end)}},
        {"arrows in either cursor mode", {{"\x1bOA\x1b[B"}}, {K(key::up), K(key::down)}},
        {"function keys",
         {{"\x1bOP\x1b[15~\x1b[21~\x1b[24~"}},
         {K(key::f1), K(key::f5), K(key::f10), K(key::f12)}},
        {"Ctrl+arrow", {{"\x1b[1;5C"}}, {K(key::right)}},
        {"Shift+Tab", {{"\x1b[Z"}}, {K(key::shiftTab)}},
    });
}

// rxvt shows modifiers in the last byte: $ for Shift and ^ for Ctrl replace the ~, and lower-case
// letters replace the arrow capitals. In standard CSI syntax $ does not end a sequence, so it
// needs handling of its own.
TEST(KeyDecoder, RxvtKeys) {
    // Esc Esc [ A is a single Up, while Esc Esc followed by silence is two Escape keys; the second
    // Esc therefore cannot be settled on arrival.
    expectAll({
        {"Home End as CSI 7~ 8~", {{"\x1b[7~\x1b[8~"}}, {K(key::home), K(key::end)}},
        {"F1..F5 as CSI 11~..15~",
         {{"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"}},
         {K(key::f1), K(key::f2), K(key::f3), K(key::f4), K(key::f5)}},
        {"shifted and controlled keys",
         {{"\x1b[2$\x1b[3$\x1b[5^\x1b[7$\x1b[23$\x1b[21^"}},
         {K(key::insert), K(key::del), K(key::pageUp), K(key::home), K(key::f11), K(key::f10)}},
        {"Shift+arrows and Ctrl+arrows",
         {{"\x1b[a\x1b[d\x1bOb\x1bOc"}},
         {K(key::up), K(key::left), K(key::down), K(key::right)}},
        {"Alt+arrow as Esc Esc [", {{"\x1b\x1b[A"}}, {K(key::up)}},
    });
}

// The Linux console's F1 to F5 have a second [ after the first. That byte would normally end a CSI
// sequence, which would leave the A of Esc [ [ A behind as typed text.
TEST(KeyDecoder, LinuxConsoleAndVt220Keys) {
    expectAll({
        {"Linux F1..F5",
         {{"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"}},
         {K(key::f1), K(key::f2), K(key::f3), K(key::f4), K(key::f5)}},
        {"Linux Home End Insert Delete PgUp PgDn",
         {{"\x1b[1~\x1b[4~\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}},
         {K(key::home), K(key::end), K(key::insert), K(key::del), K(key::pageUp),
          K(key::pageDown)}},
        {"Linux Shift+Tab is Esc Tab", {{"\x1b\t"}}, {K(key::shiftTab)}},
        {"Linux F6..F12",
         {{"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"}},
         {K(key::f6), K(key::f7), K(key::f8), K(key::f9), K(key::f10), K(key::f11), K(key::f12)}},
        {"VT220 PF1..PF4 and arrows",
         {{"\x1bOP\x1bOS\x1b[A\x1b[D"}},
         {K(key::f1), K(key::f4), K(key::up), K(key::left)}},
    });
}

TEST(KeyDecoder, EscapeAloneIsReportedAfterTheDelay) {
    KeyDecoder d;
    EXPECT_EQ(d.sleepLimit(), std::nullopt);
    // Esc may begin a sequence or an Alt key, so feed() holds it back and sleepLimit() tells the
    // caller how long it may wait for more.
    EXPECT_TRUE(d.feed("\x1b", 0ms).empty());
    EXPECT_EQ(d.sleepLimit(), KeyDecoder::escapeDelay);
    EXPECT_TRUE(d.silence(20ms).empty());
    // 20 of the 25 ms have passed, so 5 remain. Waiting the full delay again would report Escape
    // late.
    EXPECT_EQ(d.sleepLimit(), 5ms);
    EXPECT_EQ(d.silence(25ms), std::vector<InputEvent>{K(key::escape)});
    EXPECT_EQ(d.sleepLimit(), std::nullopt);
}

// Some literals are split after \x1b because a hex escape takes in the hex digits that follow:
// "\x1bd" would be one escape sequence, not Esc and d.
TEST(KeyDecoder, EscapePrefixMakesAltKeys) {
    // With a delay of 25 ms, x after 10 ms joins the Esc, but after 30 ms Escape is reported first
    // and x is typed. The last three inputs could still grow into longer sequences, so they need
    // the closing silence.
    expectAll({
        {"Esc and a letter at once",
         {{"\x1b"
           "d"}},
         {K(altKey('d'))}},
        {"Esc and a capital",
         {{"\x1b"
           "D"}},
         {K(0x2000)}},
        {"Esc, then a letter within the delay", {{"\x1b"}, {"x", 10ms}}, {K(altKey('x'))}},
        {"Esc, then a letter after the delay",
         {{"\x1b"}, {"x", 30ms}},
         {K(key::escape), typed("x")}},
        {"Alt+umlaut from UTF-8", {{"\x1b\xc3\xb6"}}, {K(0x2700)}},
        {"Alt+umlaut split over reads", {{"\x1b\xc3"}, {"\xa4", 5ms}}, {K(0x2800)}},
        {"Alt+digit",
         {{"\x1b"
           "1"}},
         {K(altKey('1'))}},
        {"Alt+Enter is Enter", {{"\x1b\r"}}, {K(key::enter)}},
        {"two Escs", {{"\x1b\x1b"}}, {K(key::escape), K(key::escape)}, 25ms},
        {"Esc O alone is Alt+O", {{"\x1bO"}}, {K(altKey('O'))}, 25ms},
        {"Esc [ alone is a typed [", {{"\x1b["}}, {typed("[")}, 25ms},
    });
}

TEST(KeyDecoder, SequencesSplitOverReadsAreJoined) {
    // What is left unfinished decides the outcome: Esc [ alone turns into a typed [, but Esc [ 1 ;
    // already has parameters and is discarded. The A that comes 30 ms later is then plain text and
    // not an arrow.
    expectAll({
        {"CSI arrow in two reads", {{"\x1b["}, {"A", 5ms}}, {K(key::up)}},
        {"CSI with modifier in three reads", {{"\x1b"}, {"[1;", 3ms}, {"5B", 3ms}}, {K(key::down)}},
        {"SGR mouse in two reads",
         {{"\x1b[<0;1"}, {"0;5M", 2ms}},
         {M(5, 10, Button::left, Action::press)}},
        {"an unfinished sequence is dropped after the delay",
         {{"\x1b[1;"}, {"A", 30ms}},
         {typed("A")}},
    });
}

// Bad input must not take good input with it: a in "\xc3" "a" survives the broken character, and
// the carriage return that cuts off Esc [ 1 still gives Enter.
TEST(KeyDecoder, TextAndControlBytes) {
    // CR LF CR makes two Enters, since the LF straight after a CR belongs to it. Ctrl+letter codes
    // keep the control byte in their low half, as 0x01 in 0x1E01, but byte 3 becomes a quit event
    // instead of a key.
    expectAll({
        {"ASCII", {{"aZ 7-"}}, {typed("a"), typed("Z"), K(key::space), typed("7"), typed("-")}},
        {"umlauts from UTF-8",
         {{"äöüßÄÖÜé"}},
         {typed("ä"), typed("ö"), typed("ü"), typed("ß"), typed("Ä"), typed("Ö"), typed("Ü"),
          typed("é")}},
        {"UTF-8 split over reads", {{"\xc3"}, {"\xbc", 1ms}}, {typed("ü")}},
        {"characters outside code page 437 are dropped",
         {{"a€b\xff"
           "c"}},
         {typed("a"), typed("b"), typed("c")}},
        {"a broken UTF-8 sequence is dropped",
         {{"\xc3"
           "a"}},
         {typed("a")}},
        {"CR, LF and CR LF are one Enter each", {{"\r\n\r"}}, {K(key::enter), K(key::enter)}},
        {"LF alone", {{"\n"}}, {K(key::enter)}},
        {"Backspace as 8 and 127", {{"\x08\x7f"}}, {K(key::backspace), K(key::backspace)}},
        {"Tab", {{"\t"}}, {K(key::tab)}},
        {"Ctrl+letter", {{"\x01\x1a"}}, {K(0x1E01), K(0x2C1A)}},
        {"Ctrl+C asks to quit", {{"\x03"}}, {InputEvent::ofQuit()}},
        {"unknown and report sequences are dropped",
         {{"\x1b[99~\x1b[?1;2c\x1b[2Jx"}},
         {typed("x")}},
        {"a sequence broken off by a control byte", {{"\x1b[1\r"}}, {K(key::enter)}},
    });
}

// Latin-1 mode still prefers valid UTF-8: C3 B6 is read as ö, not as two Latin-1 characters. In E4
// DF 61 no byte continues the one before, so each stands for itself.
TEST(KeyDecoder, TextWithoutUtf8LocaleIsLatin1OrUtf8) {
    // The two cases that end in a lone high byte get 25 ms of silence, after which the byte is
    // taken as Latin-1.
    const Case cases[] = {
        {"Latin-1 bytes", {{"\xe4\xdf\x61"}}, {typed("ä"), typed("ß"), typed("a")}},
        {"a Latin-1 umlaut alone, after the delay", {{"\xfc"}}, {typed("ü")}, 25ms},
        {"UTF-8 from a terminal that sends it anyway", {{"\xc3\xb6x"}}, {typed("ö"), typed("x")}},
        {"Alt+umlaut in Latin-1", {{"\x1b\xe4"}}, {K(0x2800)}, 25ms},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c, KeyDecoder::Text::latin1), c.expected) << c.what;
}

// In SGR reports M is a press and m a release. Button bits 64 mark the wheel, 32 motion and 16 a
// modifier, so 65 is wheel down and 35 is motion, which gives no event.
TEST(KeyDecoder, SgrMouseReports) {
    // X10 reports send three bytes, each 32 above its value: blank, * and % (32, 42, 37) are
    // button 0, column 10, row 5. The # (35) is value 3, a release that names no button, yet left
    // is expected.
    expectAll({
        {"left press and release",
         {{"\x1b[<0;10;5M\x1b[<0;10;5m"}},
         {M(5, 10, Button::left, Action::press), M(5, 10, Button::left, Action::release)}},
        {"middle and right",
         {{"\x1b[<1;2;3M\x1b[<2;80;25M"}},
         {M(3, 2, Button::middle, Action::press), M(25, 80, Button::right, Action::press)}},
        {"wheel",
         {{"\x1b[<64;7;8M\x1b[<65;7;8M"}},
         {M(8, 7, Button::wheelUp, Action::press), M(8, 7, Button::wheelDown, Action::press)}},
        {"motion is ignored", {{"\x1b[<32;4;4M\x1b[<35;5;5M"}}, {}},
        {"modifier bits are ignored", {{"\x1b[<16;3;3M"}}, {M(3, 3, Button::left, Action::press)}},
        {"old X10 reports",
         {{"\x1b[M *%\x1b[M#*%"}},
         {M(5, 10, Button::left, Action::press), M(5, 10, Button::left, Action::release)}},
    });
}

TEST(KeyDecoder, DoubleClickNeedsTheSameCellWithinTheTime) {
    // Both halves of a click arrive in one read, so a chunk's pause is the time between the
    // previous release and the new press.
    const std::string click = "\x1b[<0;10;5M\x1b[<0;10;5m";
    const std::string elsewhere = "\x1b[<0;11;5M\x1b[<0;11;5m";
    const auto press = M(5, 10, Button::left, Action::press);
    const auto release = M(5, 10, Button::left, Action::release);
    const auto twice = M(5, 10, Button::left, Action::doubleClick);
    // The double click is an extra event after the second release; the ordinary press and release
    // still come first. Reporting it clears the memory of earlier clicks, so a third quick click
    // does not pair with the second.
    expectAll({
        {"two quick clicks", {{click}, {click, 150ms}}, {press, release, press, release, twice}},
        {"two slow clicks", {{click}, {click, 450ms}}, {press, release, press, release}},
        {"clicks on two cells",
         {{click}, {elsewhere, 100ms}},
         {press, release, M(5, 11, Button::left, Action::press),
          M(5, 11, Button::left, Action::release)}},
        {"a third quick click is single",
         {{click}, {click, 100ms}, {click, 100ms}},
         {press, release, press, release, twice, press, release}},
    });
}

// -- keys that the terminal's entry names ---------------------------------------------------

// The FreeBSD console (cons25) and SCO ANSI: their F1..F4 clash with the xterm family's.
const std::vector<KeyDecoder::KeyString> cons25Keys = {
    {"\x1b[M", key::f1},     {"\x1b[N", key::f2},       {"\x1b[P", key::f4},
    {"\x1b[I", key::pageUp}, {"\x1b[G", key::pageDown}, {"\x1b[L", key::insert},
    {"\x7f", key::del},      {"\x1b[H", key::home},     {"\x1b[A", key::up},
};

// These strings collide with built-in meanings: Esc [ M also opens an X10 mouse report, which
// would swallow the next three bytes as button and position. The terminal's own table has to be
// consulted first.
TEST(KeyDecoder, TheTerminalsOwnKeyStringsWinOverTheBuiltInTable) {
    const Case cases[] = {
        {"cons25 function, paging, insert and delete keys",
         {{"\x1b[M\x1b[N\x1b[P\x1b[I\x1b[G\x1b[L\x7f"}},
         {K(key::f1), K(key::f2), K(key::f4), K(key::pageUp), K(key::pageDown), K(key::insert),
          K(key::del)}},
        {"split over reads", {{"\x1b["}, {"I", 5ms}}, {K(key::pageUp)}},
        {"amid typed text", {{"a\x1b[Gb"}}, {typed("a"), K(key::pageDown), typed("b")}},
        {"keys the entry does not name still decode",
         {{"\x1b[B\x1b[5~\x1b"
           "d"}},
         {K(key::down), K(key::pageUp), K(altKey('d'))}},
        {"a lone Esc after the delay", {{"\x1b"}}, {K(key::escape)}, 25ms},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c, KeyDecoder::Text::utf8, cons25Keys), c.expected) << c.what;
    }
    // The counter-check: with no terminal keys the same bytes are F1 and Backspace, where the
    // cons25 table makes them F4 and Delete.
    EXPECT_EQ(run({"without the entry", {{"\x1b[P\x7f"}}, {}}),
              (std::vector<InputEvent>{K(key::f1), K(key::backspace)}));
}

// Esc F is both a finished Alt+F and the start of two listed keys. Deciding at once would turn Esc
// F 1 into Alt+F and a typed 1, so the decoder waits for another byte or for silence.
TEST(KeyDecoder, LongerTerminalKeysWaitForTheirLastByteAndOverlapsTakeTheLongest) {
    // The literals are split before F for the same reason as above: F and 1 are hex digits and
    // would be drawn into \x1b.
    const std::vector<KeyDecoder::KeyString> keys = {{"\x1b[214z", key::home},
                                                     {"\x1b"
                                                      "F1",
                                                      key::f1},
                                                     {"\x1b"
                                                      "FA",
                                                      key::f10}};
    const Case cases[] = {
        {"sun's Home in three reads", {{"\x1b[2"}, {"14", 2ms}, {"z", 2ms}}, {K(key::home)}},
        {"interix F1 and F10",
         {{"\x1b"
           "F1\x1b"
           "FA"}},
         {K(key::f1), K(key::f10)}},
        {"Esc F alone is Alt+F once quiet",
         {{"\x1b"
           "F"}},
         {K(altKey('F'))},
         25ms},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c, KeyDecoder::Text::utf8, keys), c.expected) << c.what;
}

TEST(KeyDecoder, TerminalKeysNeverTakeTextEnterTabEscOrCtrlC) {
    // Backspace (8) is the exception in this table: its byte may be given another key, here Left,
    // just as cons25 turns 127 into Delete. The entries for a, Enter, Tab and Ctrl+C must have no
    // effect on the input below.
    const std::vector<KeyDecoder::KeyString> keys = {
        {"a", key::f1},    {"\r", key::f2},   {"\n", key::f3}, {"\t", key::f4},
        {"\x1b", key::f5}, {"\x03", key::f6}, {"", key::f7},   {"\x08", key::left}};
    const Case c{"typed bytes keep their meaning",
                 {{"a\r\t\x03\x08"}},
                 {typed("a"), K(key::enter), K(key::tab), InputEvent::ofQuit(), K(key::left)}};
    EXPECT_EQ(run(c, KeyDecoder::Text::utf8, keys), c.expected);
}

// -- bracketed paste -------------------------------------------------------------------------

InputEvent P(const char* utf8) {
    // Paste events carry code page 437 text, one byte per character, so the expected text is
    // converted too.
    return InputEvent::ofPaste(toCp437(utf8));
}

// Pasted text must not trigger commands. Inside the markers Esc and Ctrl+C are dropped as control
// bytes and the rest stays text, so Esc [ A, Ctrl+C, Esc d leaves "[Ad".
TEST(KeyDecoder, BracketedPasteIsOnePasteEventNeverKeys) {
    // A paste with nothing left after filtering gives no event at all, not an empty one. The 300
    // ms pause is far beyond the Escape delay, yet the Esc before it must still be joined with
    // [201~ as the end marker.
    expectAll({
        {"a word", {{"\x1b[200~Windsor\x1b[201~"}}, {P("Windsor")}},
        {"keys before and after stay keys",
         {{"a\x1b[200~xy\x1b[201~b"}},
         {typed("a"), P("xy"), typed("b")}},
        {"line ends and other control bytes are dropped",
         {{"\x1b[200~ab\r\ncd\n\tx\x7f\x1b[201~"}},
         {P("abcdx")}},
        {"UTF-8 becomes code page 437", {{"\x1b[200~Grün €\x1b[201~"}}, {P("Grün ")}},
        {"sequences, Ctrl+C and hot keys inside are text",
         {{"\x1b[200~\x1b[A\x03\x1b"
           "d\x1b[201~"}},
         {P("[Ad")}},
        {"only line ends: nothing", {{"\x1b[200~\r\n\x1b[201~"}}, {}},
        {"markers and a character split over reads",
         {{"\x1b[20"}, {"0~Wi", 1ms}, {"nd\xc3", 1ms}, {"\xbc\x1b[2", 1ms}, {"01~x", 1ms}},
         {P("Windü"), typed("x")}},
        {"a pause inside the paste that a lone Esc would not survive",
         {{"\x1b[200~ab\x1b"}, {"[201~", 300ms}},
         {P("ab")}},
    });
    // Paste text follows the same Text setting as typed text: E4 is ä here, though it would be a
    // broken character in UTF-8 mode.
    EXPECT_EQ(run({"Latin-1 locale", {{"\x1b[200~\xe4\x1b[201~"}}, {}}, KeyDecoder::Text::latin1),
              std::vector<InputEvent>{P("ä")});
}

TEST(KeyDecoder, APasteEndMarkerSplitAtAnyPositionEndsThePaste) {
    const std::string end = "\x1b[201~";
    for (std::size_t cut = 1; cut < end.size(); ++cut) {
        // cut and rest are the ends of the first and second read. With cut 1 and rest 3 the reads
        // end in Esc, then [2, then 01~d; with rest 6 the third read is just d. The six-byte
        // marker gives 15 combinations.
        for (std::size_t rest = cut + 1; rest <= end.size(); ++rest) {  // up to three reads
            KeyDecoder d;
            std::vector<InputEvent> got = d.feed("\x1b[200~ab" + end.substr(0, cut), 0ms);
            for (InputEvent& e : d.feed(end.substr(cut, rest - cut), 1ms)) got.push_back(e);
            // The d after the marker shows where the paste stopped: it would join the text if the
            // marker were missed, or become Alt+d if the Esc were left over.
            for (InputEvent& e : d.feed(end.substr(rest) + "d", 1ms)) got.push_back(e);
            EXPECT_EQ(got, (std::vector<InputEvent>{P("ab"), typed("d")}))
                << "end marker cut after " << cut << " and " << rest << " bytes";
            // No part of the marker may stay behind, or the next key would be read as its
            // continuation.
            EXPECT_FALSE(d.sequencePending()) << cut << ", " << rest;
        }
    }
}

TEST(KeyDecoder, APasteWithoutItsEndMarkerEndsAfterASilence) {
    KeyDecoder d;
    // Nothing is handed over while the end marker is outstanding; without a time limit a lost
    // marker would swallow later typing for good.
    EXPECT_TRUE(d.feed("\x1b[200~Windsor", 0ms).empty());
    EXPECT_TRUE(d.sequencePending());
    EXPECT_EQ(d.sleepLimit(), KeyDecoder::pasteSilence);
    EXPECT_TRUE(d.silence(KeyDecoder::pasteSilence / 2).empty()) << "a slow paste goes on";
    EXPECT_EQ(d.silence(KeyDecoder::pasteSilence), std::vector<InputEvent>{P("Windsor")});
    EXPECT_FALSE(d.sequencePending());
    EXPECT_EQ(d.feed("d", 2000ms), std::vector<InputEvent>{typed("d")}) << "typed again";

    KeyDecoder late;
    late.feed("\x1b[200~ab", 0ms);
    // The same timeout through feed(): the pause closes the paste before c is decoded, so c is a
    // key. A pause of exactly pasteSilence is already enough.
    EXPECT_EQ(late.feed("c", KeyDecoder::pasteSilence),
              (std::vector<InputEvent>{P("ab"), typed("c")}));
}

TEST(KeyDecoder, AHugePasteIsHandedOnInBoundedPieces) {
    KeyDecoder d;
    // Ten chunks and 7 bytes, so the length is not a multiple of the chunk size and a remainder
    // must be flushed by the end marker.
    const std::string text(10 * KeyDecoder::pasteChunk + 7, 'x');
    std::vector<InputEvent> got = d.feed("\x1b[200~", 0ms);
    for (std::size_t at = 0; at < text.size(); at += 1000) {
        for (InputEvent& e : d.feed(std::string_view(text).substr(at, 1000), 0ms)) {
            got.push_back(std::move(e));
        }
    }
    for (InputEvent& e : d.feed("\x1b[201~", 0ms)) got.push_back(std::move(e));
    std::string joined;
    for (const InputEvent& e : got) {
        // An ASSERT, since a key event among the pieces would make the comparison of the joined
        // text meaningless.
        ASSERT_EQ(e.type, InputEvent::Type::paste);
        // A piece may exceed pasteChunk by up to one read: text just short of the limit can still
        // grow by 1000 bytes before it is handed on.
        EXPECT_LE(e.text.size(), KeyDecoder::pasteChunk + 1000);
        joined += e.text;
    }
    EXPECT_EQ(joined, text);
    // The lower bound matches that largest piece, so holding the whole text back until the end
    // marker would fail.
    EXPECT_GE(got.size(), text.size() / (KeyDecoder::pasteChunk + 1000));
}

}  // namespace
}  // namespace q4
