// Gold, gems and food: exact conversion between the little-endian bytes and the
// decimal text over the whole unsigned range.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <vector>

#include "editor_harness.h"
#include "editors/editors.h"

namespace q4 {
namespace {

// One row of data per editor lets the same tests run over all three. `bytes` returns a view into
// the model it is given, four bytes long for gold and gems and two for food, so writing through it
// changes that model.
struct StockDialog {
    const char* name;
    void (*edit)(const EditorContext&);
    std::function<std::span<std::uint8_t>(PartyModel&)> bytes;
    const char* title;
    int titleCol;
    const char* label;
    int fieldCol;  // screen column; the field is on screen row 11
    int width;
};

// The width of 11 just holds a leading blank and the ten digits of 4294967295.
const StockDialog gold{"gold",   editGold, [](PartyModel& p) { return std::span(p.gold); },
                       " Gold ", 32,       "Gold:",
                       28,       11};
const StockDialog gems{"gems",
                       editGems,
                       [](PartyModel& p) { return std::span(p.gems); },
                       " Edelsteine ",
                       29,
                       "Edelsteine:",
                       34,
                       11};
// Two bytes reach up to 65535, so a width of 6 is enough here.
const StockDialog food{"food",    editFood, [](PartyModel& p) { return std::span(p.food); },
                       " Essen ", 32,       "Portionen:",
                       34,        6};

constexpr int fieldRow = 11;

using Script = std::function<void(ScriptedTerminal&)>;

// Runs `dialog` through `script`, starting from `bytes`; returns the bytes after.
std::vector<std::uint8_t> storedAfter(const StockDialog& dialog, std::vector<std::uint8_t> bytes,
                                      const Script& script) {
    // The returned vector is a copy, because the view points into this harness, which is gone when
    // the function returns.
    EditorHarness h;
    const std::span<std::uint8_t> model = dialog.bytes(h.party);
    // The copy does not check the length, so `bytes` must not be longer than the dialog's own
    // field.
    std::copy(bytes.begin(), bytes.end(), model.begin());
    script(h.terminal);
    h.run(dialog.edit);
    return {model.begin(), model.end()};
}

// What the field shows once `script` has been used up, starting from `bytes`.
std::string fieldAfter(const StockDialog& dialog, std::vector<std::uint8_t> bytes,
                       const Script& script) {
    EditorHarness h;
    std::copy(bytes.begin(), bytes.end(), dialog.bytes(h.party).begin());
    script(h.terminal);
    // The script must leave the dialog open. A script that closes it makes the harness report a
    // failure.
    const Screen& s = h.shownAfterScript(dialog.edit);
    // The title, label and buttons are checked along the way, so each field test covers the frame
    // as well.
    EXPECT_SHOWN(s, 9, dialog.titleCol, dialog.title);
    EXPECT_SHOWN(s, fieldRow, 21, dialog.label);
    EXPECT_SHOWN(s, 14, 41, "  Ok  ");
    EXPECT_SHOWN(s, 14, 22, "  Abbrechen  ");
    // The text is returned in the field's full width, trailing blanks included, which is why
    // expected texts need padding.
    return textOf(s, fieldRow, dialog.fieldCol, dialog.width);
}

// An empty script, for looking at the dialog as it first appears.
void nothing(ScriptedTerminal&) {}

// From the field, Tab to "  ^Ok  " and press it.
void okFromField(ScriptedTerminal& t) {
    // OK comes directly after the field in Tab order, so one Tab is enough.
    t.key(key::tab).key(key::enter);
}

std::string padded(std::string text, int width) {
    // resize would also cut a text longer than `width`; the texts passed here all fit.
    text.resize(static_cast<std::size_t>(width), ' ');
    return text;
}

TEST(StockEditors, BytesShowAsDecimalTextAndOkWithoutChangesWritesTheSameBytes) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* text;
    };
    const std::vector<Case> fourBytes = {
        {{0, 0, 0, 0}, " 0"},         {{1, 0, 0, 0}, " 1"},
        {{255, 0, 0, 0}, " 255"},     {{0, 1, 0, 0}, " 256"},
        {{255, 255, 0, 0}, " 65535"}, {{0, 0, 1, 0}, " 65536"},
        {{0, 0, 0, 1}, " 16777216"},  {{255, 255, 255, 255}, " 4294967295"},
    };
    // Low byte first, so {16, 39} is 39 * 256 + 16 = 10000 and {0, 1} is 256.
    const std::vector<Case> twoBytes = {
        {{0, 0}, " 0"}, {{16, 39}, " 10000"}, {{255, 255}, " 65535"}, {{0, 1}, " 256"}};
    for (const StockDialog* dialog : {&gold, &gems, &food}) {
        for (const Case& c : dialog == &food ? twoBytes : fourBytes) {
            EXPECT_EQ(fieldAfter(*dialog, c.bytes, nothing), padded(c.text, dialog->width))
                << dialog->name << c.text;
            // Pressing OK reads the shown text back into bytes, so this covers the way there and
            // back.
            EXPECT_EQ(storedAfter(*dialog, c.bytes, okFromField), c.bytes)
                << dialog->name << c.text;
        }
    }
}

TEST(StockEditors, TypedTextsAreStoredNormalisedAndRoundedHalfToEven) {
    struct Case {
        const char* typed;
        // Gems are compared with these bytes too, since both have four bytes and the same range.
        std::vector<std::uint8_t> goldBytes;
        std::vector<std::uint8_t> foodBytes;
    };
    // Halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14, 255.5 gives 256. 4294967294.5
    // gives 4294967294, whose lowest byte is 254. 65535.5 becomes 65536 for gold but is past the
    // limit for food, which stores 65535. 70000 is 0x11170, so gold holds 0x70, 0x11, 1, 0.
    const Case cases[] = {
        {"4294967296", {255, 255, 255, 255}, {255, 255}},
        {"99999999999", {255, 255, 255, 255}, {255, 255}},
        {"70000", {0x70, 0x11, 1, 0}, {255, 255}},
        {"-7", {0, 0, 0, 0}, {0, 0}},
        {"12.5", {12, 0, 0, 0}, {12, 0}},
        {"13.5", {14, 0, 0, 0}, {14, 0}},
        {"255.5", {0, 1, 0, 0}, {0, 1}},
        {"4294967294.5", {254, 255, 255, 255}, {255, 255}},
        {"65535.5", {0, 0, 1, 0}, {255, 255}},
        {"", {0, 0, 0, 0}, {0, 0}},
        {"10000", {16, 39, 0, 0}, {16, 39}},
    };
    for (const Case& c : cases) {
        for (const StockDialog* dialog : {&gold, &gems, &food}) {
            // The start value is not zero, so a stored 0 can be told from bytes that were left
            // alone.
            const std::vector<std::uint8_t> start(dialog == &food ? 2 : 4, 0x5A);
            const auto stored = storedAfter(*dialog, start, [&](ScriptedTerminal& t) {
                if (*c.typed) {
                    t.type(c.typed);
                } else {
                    // An empty text has to be made by deleting the selected one, and it is stored
                    // as 0.
                    t.key(key::backspace);
                }
                okFromField(t);
            });
            EXPECT_EQ(stored, dialog == &food ? c.foodBytes : c.goldBytes)
                << dialog->name << " typed \"" << c.typed << '"';
        }
    }
}

TEST(StockEditors, EnterInTheFieldShowsTheLimitTexts) {
    struct Case {
        const StockDialog* dialog;
        const char* typed;
        const char* shown;
    };
    // Limit texts fill the whole field and stand at its right end: ten blanks before the 0 in a
    // width of 11, five in a width of 6. 12.5 is in range, so it stays at the left as typed and is
    // not rounded on the screen.
    const Case cases[] = {
        {&gold, "4294967296", " 4294967295"}, {&gold, "-7", "          0"},
        {&gems, "5000000000", " 4294967295"}, {&gems, "-1", "          0"},
        {&food, "70000", " 65535"},           {&food, "-7", "     0"},
        {&gold, "12.5", "12.5       "},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> zero(c.dialog == &food ? 2 : 4, 0);
        EXPECT_EQ(fieldAfter(*c.dialog, zero,
                             [&](ScriptedTerminal& t) { t.type(c.typed).key(key::enter); }),
                  c.shown)
            << c.dialog->name << " typed " << c.typed;
    }
}

TEST(StockEditors, EscOrCancelAfterTypingLeaveTheBytes) {
    for (const StockDialog* dialog : {&gold, &gems, &food}) {
        // The 7s differ from both 0 and the typed 123, so either kind of write would be noticed.
        const std::vector<std::uint8_t> start(dialog == &food ? 2 : 4, 7);
        EXPECT_EQ(storedAfter(*dialog, start,
                              [](ScriptedTerminal& t) { t.type("123").key(key::escape); }),
                  start)
            << dialog->name;
        EXPECT_EQ(storedAfter(*dialog, start, [](ScriptedTerminal& t) { t.type("123").alt('a'); }),
                  start)
            << dialog->name;
    }
}

TEST(StockEditors, AltOPressesOk) {
    // 256 carries into the second byte.
    EXPECT_EQ(storedAfter(gold, {0, 0, 0, 0}, [](ScriptedTerminal& t) { t.type("256").alt('o'); }),
              (std::vector<std::uint8_t>{0, 1, 0, 0}));
}

TEST(StockEditors, AClickOnOkStoresAndAClickOnCancelDoesNot) {
    // "  ^Ok  " stands at screen (14, 41), "  ^Abbrechen  " at (14, 22); the press
    // ends the run, so the release is not part of the script.
    const auto pressAt = [](int row, int col) {
        // The position is captured by value, because the returned script runs after pressAt has
        // ended.
        return [row, col](ScriptedTerminal& t) {
            t.type("300").mouse({row, col, MouseEvent::Button::left, MouseEvent::Action::press});
        };
    };
    // Column 43 lies within the six columns of OK that start at 41, and 300 is 1 * 256 + 44.
    // Column 25 lies within the cancel button, so there the typed 300 is dropped.
    EXPECT_EQ(storedAfter(food, {0, 0}, pressAt(14, 43)), (std::vector<std::uint8_t>{44, 1}));
    EXPECT_EQ(storedAfter(food, {0, 0}, pressAt(14, 25)), (std::vector<std::uint8_t>{0, 0}));
}

}  // namespace
}  // namespace q4
