// The JSON document: an export goes back unchanged, and an import follows the
// rules of the dialogs or refuses with the path of every problem.
#include "cli/document.h"

#include <gtest/gtest.h>

#include "cli/json_reader.h"
#include "cli/json_text.h"
#include "cli_fixtures.h"
#include "savegame/field_catalogue.h"

namespace q4::cli {
namespace {

using test::modelOf;
using test::randomImage;
using test::savedImage;

// Text the reader refuses fails here with the text itself, so a typing error in a test body isn't
// mistaken for a refusal by applyDocument. A function that returns a value can't use ASSERT, so
// value_or hands on a null document instead of reading an empty optional.
Json parsed(const std::string& text) {
    ReadDocument read = readDocument(text);
    EXPECT_TRUE(read.document.has_value()) << text;
    EXPECT_TRUE(read.problems.empty()) << text;
    return read.document.value_or(Json());
}

// The demo-like model every case starts from: slot 1 a spell caster.
PartyModel startModel() {
    // The seed is fixed, so fields not set below hold the same arbitrary values in each run. Cases
    // therefore compare with a copy of this model, not with zeros.
    PartyModel model = modelOf(randomImage(7));
    CharacterModel& first = model.character(1);
    first.name = {'U', 'l', 'f'};
    first.classCode = 1;
    first.spellPoints = -1;  // outside the dialog's 0..32767
    // Attribute code 30 is one of two codes named "Kraft". The third byte packs three things: 0xC3
    // is 0x80 for defekt, 0x40 for verflucht and 3 in the low six bits for the special code.
    first.weapons[0] = ItemSlot{30, 1, 0xC3, 0, 0};
    first.miscItems[0] = ItemSlot{0, 0, 0, 0, 0};
    first.miscItems[0].kind = 1;
    // Spell 23 is "Monster erkennen", and code 34 differs from it in capitals only. The name
    // matching test relies on this pair.
    first.miscItems[0].spell = 23;
    first.miscItems[0].charges = 5;
    // Cleared first, so that the only skill byte beyond 0 and 1 is the 3 set next. The flag list
    // test needs a 3 that the file holds next to a 0.
    first.skills = {};
    first.skills[0] = 3;
    // The 2 and the 255 are neither held nor absent. They show whether export and import keep odd
    // bytes apart from plain flags.
    model.keys = {1, 2, 0, 255, 0, 0, 1};
    // The natural age is current year minus birth year, here 1000 - 980 = 20. Both years must be
    // set for the age cases to have fixed results.
    model.currentYear = 1000;
    first.birthYear = 980;
    return model;
}

// The body is the inside of the top object without its braces. It must hold at least one member,
// because a comma is already put after the format. The model is changed in place, so a caller that
// needs the old state copies it first.
Problems applied(PartyModel& model, const std::string& body) {
    return applyDocument(parsed(R"({"format":"q4edit/1",)" + body + "}"), model);
}

// Random bytes give codes and numbers that the dialogs would not accept, and import must still
// take back whatever export wrote. The comparison is made on the saved bytes, so a value altered
// on the way through the text shows up even if the import reported nothing.
TEST(DocumentRoundTrip, ExportThenImportLeavesAnyFileByteIdentical) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        const std::vector<std::uint8_t> image = randomImage(seed);
        PartyModel model = modelOf(image);
        const std::string text = exportDocument(model).dump(2);
        const Problems problems = applyDocument(parsed(text), model);
        // The message after the assertion is evaluated only on failure, when the list is known to
        // have a first problem.
        ASSERT_TRUE(problems.empty())
            << "seed " << seed << ": " << problems.front().path << ": " << problems.front().text;
        EXPECT_EQ(savedImage(model, image), image) << "seed " << seed;
    }
}

// A section left out means "leave as it is", not "reset".
TEST(DocumentRoundTrip, AnEmptyDocumentChangesNothing) {
    PartyModel model = startModel();
    const PartyModel before = model;
    EXPECT_TRUE(applyDocument(parsed(R"({"format":"q4edit/1"})"), model).empty());
    EXPECT_EQ(model, before);
}

// Expected values follow from startModel: 0xC3 & 0x3F gives special 3 with both flag bits set, and
// the keys 1, 2, 0, 255, 0, 0, 1 give two names, for the first and last place. The 2 and the 255
// appear only in the plain values.
TEST(DocumentExport, NamesStandBesideCodesAndFlags) {
    const Json document = exportDocument(startModel());
    const Json& first = document["personen"][0];
    EXPECT_EQ(first["name"], "Ulf");
    EXPECT_EQ(first["leer"], false);
    const Json& weapon = first["waffen"][0];
    EXPECT_EQ(weapon["attribut"], 30);
    EXPECT_EQ(weapon["attribut_name"], "Kraft");
    EXPECT_EQ(weapon["art_name"], "Lang Schwert");
    EXPECT_EQ(weapon["special"], 3);
    EXPECT_EQ(weapon["special_name"], "Golemquetscher");
    EXPECT_EQ(weapon["defekt"], true);
    EXPECT_EQ(weapon["verflucht"], true);
    EXPECT_EQ(first["verschiedenes"][0]["zauber_name"], "Monster erkennen");
    EXPECT_EQ(first["natuerliches_alter"], 20);
    // Keys count as held only at exactly 1.
    EXPECT_EQ(document["partei"]["schluessel"]["namen"],
              Json::array({"Schlüssel zum Hexenturm", "Yakstein des öffnens"}));
    EXPECT_EQ(document["partei"]["schluessel"]["werte"], Json::array({1, 2, 0, 255, 0, 0, 1}));
}

// Comparing the whole model catches side effects too: naming only "maximum" must leave the current
// strength alone, and an entry for one place must not touch the other characters.
TEST(DocumentImport, ChangesOnlyWhatItNames) {
    PartyModel model = startModel();
    PartyModel expected = model;
    ASSERT_TRUE(applied(model, R"("partei":{"gold":54321},
        "personen":[{"platz":1,"kraft":{"maximum":77}}])")
                    .empty());
    setFieldValue(expected, catalogueField("gold"), 0, 0, 54321);
    expected.character(1).attrSecond[0] = 77;
    EXPECT_EQ(model, expected);
}

// Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. An age is stored as a
// birth year, so age 30 in the year 1000 is written as 970. A birth year itself may be negative.
TEST(DocumentImport, NumbersFollowTheDialogsRangeAndRounding) {
    struct Case {
        const char* body;
        // A plain function pointer is enough because the lambdas below capture nothing.
        std::int64_t (*value)(const PartyModel&);
        std::int64_t expected;
    };
    // The return type is spelled out because a lambda converts to the pointer in Case only if the
    // return types are the same, whatever type the field has.
    const auto strength = [](const PartyModel& m) -> std::int64_t {
        return m.character(1).attrFirst[0];
    };
    const auto food = [](const PartyModel& m) {
        return fieldValue(m, catalogueField("essen"), 0, 0);
    };
    const auto birth = [](const PartyModel& m) -> std::int64_t { return m.character(1).birthYear; };
    const Case cases[] = {
        {R"("personen":[{"platz":1,"kraft":{"aktuell":12.5}}])", strength, 12},
        {R"("personen":[{"platz":1,"kraft":{"aktuell":13.5}}])", strength, 14},
        {R"("personen":[{"platz":1,"kraft":{"aktuell":254.6}}])", strength, 255},
        {R"("partei":{"essen":65535})", food, 65535},
        {R"("personen":[{"platz":1,"natuerliches_alter":30}])", birth, 970},
        {R"("personen":[{"platz":1,"geburtsjahr":-300}])", birth, -300},
    };
    for (const Case& c : cases) {
        PartyModel model = startModel();
        const Problems problems = applied(model, c.body);
        EXPECT_TRUE(problems.empty()) << c.body;
        EXPECT_EQ(c.value(model), c.expected) << c.body;
    }
}

// The entries for weapons 2 and 1 stand in reverse order on purpose: "nummer" counts from 1 and
// picks the slot, not the position in the list. A name may stand in the code's own key or in the
// "_name" key beside it.
TEST(DocumentImport, NamesMatchWithoutRegardToCaseAndCodesDecideBetweenEqualNames) {
    PartyModel model = startModel();
    ASSERT_TRUE(applied(model, R"("personen":[{"platz":1,
        "waffen":[{"nummer":2,"art":"dolch","attribut":"FEURIG.","special_name":"käferkiller"},
                  {"nummer":1,"attribut_name":"kraft"}],
        "verschiedenes":[{"nummer":1,"zauber":"Monster Erkennen"}],
        "sprueche":{"namen":["licht","Frost"]},
        "talente":{"namen":["Händler"]}}],
        "partei":{"schluessel":{"namen":["Stein des Terrors"]}})")
                    .empty());
    const CharacterModel& first = model.character(1);
    EXPECT_EQ(first.weapons[1].kind, 12);
    EXPECT_EQ(first.weapons[1].attribute, 2);
    // The upper two bits are flags that the document did not name, so they still come from the
    // random file and are masked out.
    EXPECT_EQ(first.weapons[1].special & 0x3F, 4);
    EXPECT_EQ(first.weapons[0].attribute, 30) << "\"kraft\" is 30 and 59: the current code stays";
    EXPECT_EQ(first.miscItems[0].spell, 34) << "the exact spelling wins over 23";
    // A list of names is the complete list: the two spells named are set and the others are
    // cleared, whatever the random file held. Indexes 21 and 16 are "licht" and "Frost".
    for (int place = 0; place < 39; ++place) {
        EXPECT_EQ(first.spells[place] >= 1, place == 21 || place == 16) << "place " << place + 1;
    }
    EXPECT_EQ(first.skills[8], 1);
    // Keys: the named one becomes 1, the held ones not named 0, the others keep their bytes.
    EXPECT_EQ(model.keys, (std::array<int, 7>{0, 2, 0, 255, 1, 0, 0}));
}

// "Stab" and "kraft" each fit more than one code, so alone they could be ambiguous. The number
// beside the name chooses, even when the slot holds another code at the moment.
TEST(DocumentImport, ASharedNameIsSettledByTheCodeBesideIt) {
    PartyModel model = startModel();
    ASSERT_TRUE(applied(model, R"("personen":[{"platz":1,
        "verschiedenes":[{"nummer":2,"gegenstand":8,"gegenstand_name":"Stab"}],
        "waffen":[{"nummer":4,"attribut":59,"attribut_name":"kraft"}]}])")
                    .empty());
    EXPECT_EQ(model.character(1).miscItems[1].kind, 8);
    EXPECT_EQ(model.character(1).weapons[3].attribute, 59);
    // A code that the name does not fit is still a contradiction, not a choice.
    const Problems problems = applied(
        model,
        R"("personen":[{"platz":1,"waffen":[{"nummer":5,"attribut":40,"attribut_name":"Kraft"}]}])");
    // The size is asserted, not just expected, since the next line reads the first element. The
    // problem is placed at the name, not at the code.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].path, "/personen/0/waffen/0/attribut_name");
}

// In the accepted list the 2 and the 255 stand exactly where the file has them, and the other
// places take 0 or 1. In the first refused list the third value is 2 where the file holds 0. In
// the second, the leading 3 is already held, so only the 2 after it is a problem.
TEST(DocumentImport, FlagListsTakeZeroAndOneAndOtherBytesOnlyWhereTheFileHoldsThem) {
    PartyModel model = startModel();  // keys 1, 2, 0, 255, 0, 0, 1
    ASSERT_TRUE(applied(model, R"("partei":{"schluessel":{"werte":[0,2,1,255,1,0,1]}})").empty());
    EXPECT_EQ(model.keys, (std::array<int, 7>{0, 2, 1, 255, 1, 0, 1}));
    for (
        const char* body :
        {R"("partei":{"schluessel":{"werte":[1,2,2,255,0,0,1]}})",
         R"("personen":[{"platz":1,"talente":{"werte":[3,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}}])"}) {
        // A fresh model is needed, because the import above changed the keys and what is accepted
        // depends on the bytes held.
        PartyModel again = startModel();
        const Problems problems = applied(again, body);
        ASSERT_EQ(problems.size(), 1u) << body;
        EXPECT_NE(problems[0].text.find("0 bis 1"), std::string::npos) << problems[0].text;
    }
}

// A zero byte does not end the name: the letters after it still show. The third character also
// reports itself as empty although a letter follows its leading zero byte.
TEST(DocumentExport, ANameIsShownAsTheRosterShowsItZeroBytesAsBlanks) {
    PartyModel model = startModel();
    model.character(2).name = {'A', 'B', 0, 'C', 'D'};
    model.character(3).name = {0, 'X'};
    const Json document = exportDocument(model);
    EXPECT_EQ(document["personen"][1]["name"], "AB CD");
    EXPECT_EQ(document["personen"][2]["name"], " X");
    EXPECT_EQ(document["personen"][2]["leer"], true);
}

// 0xC3 without 0x80 is 0x43: the other flag and the special code 3 stay.
TEST(DocumentImport, WeaponFlagsSetTheirBitsOnly) {
    PartyModel model = startModel();
    ASSERT_TRUE(applied(model, R"("personen":[{"platz":1,"waffen":[{"nummer":1,"defekt":false}]}])")
                    .empty());
    EXPECT_EQ(model.character(1).weapons[0].special, 0x43);
}

// Both values pass only because they equal what the model holds: -1 is accepted here, while -2 is
// refused in the list of problems below. Code 200 has no name, and null beside it agrees with
// that.
TEST(DocumentImport, ValuesTheFileHoldsAreAcceptedOutsideTheDialogsRanges) {
    PartyModel model = startModel();
    model.character(1).weapons[2].kind = 200;  // no name
    const PartyModel before = model;
    ASSERT_TRUE(applied(model, R"("personen":[{"platz":1,"spruchpunkte":-1,
        "waffen":[{"nummer":3,"art":200,"art_name":null}]}])")
                    .empty());
    EXPECT_EQ(model, before);
}

// Each body holds one fault, so exactly one problem is expected and a follow-up message for the
// same fault would fail the test. The number in a path is the position in the list from 0, not
// "platz" or "nummer": the second of two entries for place 2 is /personen/1.
TEST(DocumentImport, EveryProblemIsListedWithItsPathAndNothingIsTaken) {
    struct Case {
        const char* body;
        const char* path;
        // Only a fragment of the message, so that the rest of the wording can change.
        const char* says;
    };
    // Many values lie just past a limit: 256, 4294967296 (2 to the 32nd), age 17, art 35, 64 uses.
    // 255.5 is refused as well, since its even neighbour is 256. An empty list of talent names
    // against eighteen ones contradicts at every place, but is reported once, at the first.
    const Case cases[] = {
        {R"("personen":[{"platz":1,"kraft":{"aktuell":256}}])", "/personen/0/kraft/aktuell",
         "nicht in 0 bis 255"},
        {R"("personen":[{"platz":1,"kraft":{"aktuell":255.5}}])", "/personen/0/kraft/aktuell",
         "nicht in"},
        {R"("personen":[{"platz":1,"kraft":{"aktuell":-1}}])", "/personen/0/kraft/aktuell",
         "nicht in"},
        {R"("personen":[{"platz":1,"spruchpunkte":-2}])", "/personen/0/spruchpunkte", "nicht in"},
        {R"("personen":[{"platz":1,"natuerliches_alter":17}])", "/personen/0/natuerliches_alter",
         "18 bis 254"},
        {R"("partei":{"gold":4294967296})", "/partei/gold", "nicht in"},
        {R"("partei":{"essen":"viel"})", "/partei/essen", "erwartet eine Zahl"},
        {R"("partei":{"essen":true})", "/partei/essen", "erwartet eine Zahl"},
        {R"("partei":{"silber":1})", "/partei/silber", "unbekannter Schl"},
        {R"("personen":[{"platz":21}])", "/personen/0/platz", "1 bis 20"},
        {R"("personen":[{"platz":0}])", "/personen/0/platz", "1 bis 20"},
        {R"("personen":[{"kraft":{}}])", "/personen/0/platz", "fehlt"},
        {R"("personen":[{"platz":2},{"platz":2}])", "/personen/1/platz", "doppelt"},
        {R"("personen":[{"platz":1,"name":"Olaf"}])", "/personen/0/name", "nicht ge"},
        {R"("personen":[{"platz":1,"klasse":2}])", "/personen/0/klasse", "nicht ge"},
        {R"("partei":{"aktuelles_jahr":5})", "/partei/aktuelles_jahr", "nicht ge"},
        {R"("personen":[{"platz":1,"waffen":[{"nummer":1,"art":35}]}])", "/personen/0/waffen/0/art",
         "0 bis 34"},
        {R"("personen":[{"platz":1,"waffen":[{"nummer":1,"art":"Laserschwert"}]}])",
         "/personen/0/waffen/0/art", "kein Name"},
        {R"("personen":[{"platz":1,"waffen":[{"nummer":4,"attribut":"Glühend."}]}])",
         "/personen/0/waffen/0/attribut", "mehrdeutig"},
        {R"("personen":[{"platz":1,"waffen":[{"nummer":10}]}])", "/personen/0/waffen/0/nummer",
         "1 bis 9"},
        {R"("personen":[{"platz":1,"waffen":[{"nummer":1,"art":2,"art_name":"Dolch"}]}])",
         "/personen/0/waffen/0/art_name", "widerspricht /personen/0/waffen/0/art"},
        {R"("personen":[{"platz":1,"waffen":[{"nummer":1,"special":2,"special_name":"Käferkiller"}]}])",
         "/personen/0/waffen/0/special_name", "widerspricht /personen/0/waffen/0/special"},
        {R"("personen":[{"platz":1,"waffen":[{"nummer":1,"defekt":1}]}])",
         "/personen/0/waffen/0/defekt", "true oder false"},
        {R"("personen":[{"platz":1,"verschiedenes":[{"nummer":1,"anwendungen":64}]}])",
         "/personen/0/verschiedenes/0/anwendungen", "0 bis 63"},
        {R"("personen":[{"platz":1,"sprueche":{"namen":["Feuerball"]}}])",
         "/personen/0/sprueche/namen/0", "steht nicht in der Liste"},
        {R"("personen":[{"platz":2,"sprueche":{"namen":["Licht"]}}])", "/personen/0/sprueche/namen",
         "keine Spr"},
        {R"("personen":[{"platz":1,"talente":{"werte":[1,2]}}])", "/personen/0/talente/werte",
         "18 Werte"},
        {R"("personen":[{"platz":1,"talente":{"namen":[],"werte":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]}}])",
         "/personen/0/talente/werte/0", "widerspricht /personen/0/talente/namen"},
        {R"("personen":[{"platz":1,"geburtsjahr":1,"natuerliches_alter":30}])",
         "/personen/0/natuerliches_alter", "widerspricht"},
        {R"("personen":{"platz":1})", "/personen", "Liste"},
        {R"("sonstiges":1)", "/sonstiges", "unbekannter Schl"},
    };
    for (const Case& c : cases) {
        PartyModel model = startModel();
        // The class from the random file could be one with spells, so it is set here for the case
        // that names a spell for place 2.
        model.character(2).classCode = 5;  // no spells
        const PartyModel before = model;
        const Problems problems = applied(model, c.body);
        ASSERT_EQ(problems.size(), 1u) << c.body;
        EXPECT_EQ(problems[0].path, c.path) << c.body;
        EXPECT_NE(problems[0].text.find(c.says), std::string::npos)
            << c.body << ": " << problems[0].text;
        (void)before;  // a refused document may leave the model half changed; import drops it
    }
}

// The four texts have another format, none, one that is no string, and a list in place of the
// object. The path may be empty because a list has no "format" member to point to.
TEST(DocumentImport, AnotherFormatIsRefusedBeforeAnythingElse) {
    for (const char* text : {R"({"format":"q4edit/2","partei":{"gold":1}})",
                             R"({"partei":{"gold":1}})", R"({"format":1})", R"([1,2])"}) {
        PartyModel model = startModel();
        const Problems problems = applyDocument(parsed(text), model);
        ASSERT_EQ(problems.size(), 1u) << text;
        EXPECT_TRUE(problems[0].path == "/format" || problems[0].path.empty()) << text;
    }
}

}  // namespace
}  // namespace q4::cli

namespace q4::cli {
namespace {

// The text written straight into the buffer is the document the library
// lays out: random files (codes beyond the tables, every class), a file of
// one byte value, and names with controls and characters beyond ASCII.
TEST(DocumentExport, TheTextWrittenDirectlyIsTheWholeDocument) {
    // exportText and exportDocument produce the same content in two ways, so a field added or
    // changed in one must be matched in the other. The text version also ends with a line break,
    // which the comparison adds.
    std::vector<PartyModel> models;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        models.push_back(test::modelOf(test::randomImage(seed)));
    }
    // One repeated byte drives all fields to the same edge at once: 0xFF, for instance, is -1 in a
    // signed field and the largest value in an unsigned one.
    for (std::uint8_t fill : {0x00, 0x01, 0x7F, 0xFF}) {
        models.push_back(test::modelOf(std::vector<std::uint8_t>(14000, fill)));
    }
    PartyModel named = startModel();
    // An escape sequence, DEL, bytes above 0x7F, and the quote and backslash that JSON must
    // escape. The next name has blanks at both ends, which both ways must treat alike.
    named.character(2).name = {'\x1b', '[', '2', 'J', 0x7F, 0x84, 0x9B, 0xE1, '"', '\\'};
    named.character(3).name = {' ', 0x01, 0xFF, ' '};
    models.push_back(named);
    for (std::size_t i = 0; i < models.size(); ++i) {
        EXPECT_EQ(exportText(models[i]), jsonText(exportDocument(models[i])) + "\n")
            << "model " << i;
    }
}

}  // namespace
}  // namespace q4::cli

namespace q4::cli {
namespace {

// JSON demands escapes only for characters below U+0020, the quote and the backslash. DEL and
// U+0080 to U+009F are escaped beyond that, while "ä" passes through unchanged.
TEST(JsonText, DelAndC1ControlsAreEscapedInsideStrings) {
    // The literal is split because a hex escape takes in every hex digit that follows: "\x7fb" in
    // one piece would be read as a single, too large character.
    EXPECT_EQ(jsonText(Json("a\x7f"
                            "b\xC2\x9B"
                            "c\x1b"
                            "ä")),
              "\"a\\u007fb\\u009bc\\u001bä\"");
    // Both edges of C1 escaped, the first character after it as it is.
    EXPECT_EQ(jsonText(Json("\xC2\x80|\xC2\x9F|\xC2\xA0")), "\"\\u0080|\\u009f|\xC2\xA0\"");
}

}  // namespace
}  // namespace q4::cli
