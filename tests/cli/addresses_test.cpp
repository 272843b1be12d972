// One address per field: every element's pointer names its value in the
// exported document, and set's assignments become the smallest document
// whose problems name those same pointers.
#include "cli/addresses.h"

#include <gtest/gtest.h>

#include "cli/document.h"
#include "cli/document_parts.h"
#include "cli_fixtures.h"

namespace q4::cli {
namespace {

// The pointer builder and the export are held against each other over the whole catalogue, slot by
// slot and element by element. contains() is asserted first because at() throws on a missing
// pointer, and the assertion names the pointer instead.
TEST(Addresses, EveryFieldsPointerNamesItsValueInTheExport) {
    const PartyModel model = test::modelOf(test::randomImage(3));
    const Json document = exportDocument(model);
    int checked = 0;
    for (const FieldPosition& position : allFieldPositions()) {
        const Field& field = *position.field;
        const std::string pointer = fieldPointer(field, position.slot, position.element);
        ASSERT_TRUE(document.contains(Json::json_pointer(pointer))) << pointer;
        const Json& value = document.at(Json::json_pointer(pointer));
        if (field.shape == FieldShape::text) {
            EXPECT_EQ(value, nameText(model, position.slot)) << pointer;
        } else {
            const std::int64_t held = fieldValue(model, position);
            // The special byte also carries the broken flag, which the export gives an address of
            // its own. So only the bits under slayerCodeMask are expected here, and one flag is
            // checked after the loop.
            EXPECT_EQ(value, isWeaponSpecial(field) ? held & slayerCodeMask : held) << pointer;
        }
        ++checked;
    }
    // The loop would also pass over an empty or shortened list of positions, so more than 2000 of
    // them must have been checked.
    EXPECT_GT(checked, 20 * 100);
    EXPECT_EQ(document.at(Json::json_pointer(weaponFlagPointer(2, 4, "defekt"))),
              (model.character(2).weapons[4].special & weaponBrokenBit) != 0);
}

// Reading and address lookup report into the same list. An argument that cannot be read adds its
// problem and is dropped, while the others still go on to assignmentDocument.
Json documentOf(const std::vector<std::string>& arguments, Problems& problems) {
    std::vector<Assignment> assignments;
    for (const std::string& argument : arguments) {
        if (auto assignment = readAssignment(argument, problems))
            assignments.push_back(*assignment);
    }
    return assignmentDocument(assignments, test::modelOf(test::randomImage(3)), problems);
}

TEST(Addresses, AssignmentsBecomeADocumentAtTheSamePointers) {
    Problems problems;
    // A name may stand bare after the equals sign, as Lang Schwert does, or in JSON quotes, as "x"
    // does; both arrive as strings.
    const Json document =
        documentOf({"/personen/2/waffen/1/art=Lang Schwert", "/personen/2/kraft/aktuell=20",
                    "/partei/gold=5", "/partei/schluessel/werte/3=1", "/personen/0/defekt=\"x\""},
                   problems);
    ASSERT_TRUE(problems.empty()) << problems.front().path << ": " << problems.front().text;
    EXPECT_EQ(document.at(Json::json_pointer("/personen/2/waffen/1/art")), "Lang Schwert");
    // Entries carry their place counted from 1, so index 1 in the pointer gives nummer 2, and
    // person 0 gives platz 1.
    EXPECT_EQ(document.at(Json::json_pointer("/personen/2/waffen/1/nummer")), 2);
    EXPECT_EQ(document.at(Json::json_pointer("/personen/0/platz")), 1);  // only its place
    // Two members: platz, and the one that was assigned.
    EXPECT_EQ(document["personen"][0].size(), 2u);
    EXPECT_EQ(document.at(Json::json_pointer("/personen/2/kraft/aktuell")), 20);
    EXPECT_EQ(document.at(Json::json_pointer("/partei/gold")), 5);
    EXPECT_EQ(document.at(Json::json_pointer("/personen/0/defekt")), "x");
    const Json& keys = document.at(Json::json_pointer("/partei/schluessel/werte"));
    // Assigning element 3 alone still yields the whole array of seven.
    ASSERT_EQ(keys.size(), 7u);  // the other keys as the model holds them
    EXPECT_EQ(keys[3], 1);
}

TEST(Addresses, AnAssignmentThatLeadsNowhereIsAProblemOfItsOwn) {
    struct Case {
        const char* argument;
        ProblemKind kind;
    };
    // The first two fail while being read: one has no equals sign, the other no leading slash. The
    // rest read well but name nothing that can be set: an index past the end (key 7 of 0 to 6), a
    // leading zero as in 01, a whole person, or a path going on below a single value. 1e400 has a
    // good address, but is too large even for a double.
    const Case cases[] = {
        {"gold", ProblemKind::badAssignment},
        {"partei/gold=1", ProblemKind::badAssignment},
        {"/format=1", ProblemKind::unknownAddress},
        {"/personen/20/kraft/aktuell=1", ProblemKind::unknownAddress},
        {"/personen/01/kraft/aktuell=1", ProblemKind::unknownAddress},
        {"/personen/x/kraft=1", ProblemKind::unknownAddress},
        {"/personen/0=1", ProblemKind::unknownAddress},
        {"/personen/0/waffen/9/art=1", ProblemKind::unknownAddress},
        {"/personen/0/waffen/0/art/x=1", ProblemKind::unknownAddress},
        {"/partei/schluessel/werte/7=1", ProblemKind::unknownAddress},
        {"/partei/gold/werte/0=1", ProblemKind::unknownAddress},
        {"/partei/gold=1e400", ProblemKind::outOfRange},
    };
    for (const Case& c : cases) {
        Problems problems;
        documentOf({c.argument}, problems);
        ASSERT_EQ(problems.size(), 1u) << c.argument;
        EXPECT_EQ(problems.front().kind, c.kind) << c.argument;
    }
    // Each of the two assignments is fine alone; the repeated pointer is what makes the single
    // problem.
    Problems twice;
    documentOf({"/partei/gold=1", "/partei/gold=2"}, twice);
    ASSERT_EQ(twice.size(), 1u);
    EXPECT_EQ(twice.front().kind, ProblemKind::duplicateKey);
}

}  // namespace
}  // namespace q4::cli
