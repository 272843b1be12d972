#pragma once
// The saved game as a JSON document: every known field under its catalogue
// identifier, with the names the screens show beside the codes and flags.
// docs/saved-game-json.md describes it; docs/saved-game.schema.json checks it.
#include <string>
#include <string_view>

#include "cli/json_reader.h"
#include "cli/problems.h"
#include "savegame/party_model.h"

namespace q4::cli {

inline constexpr std::string_view documentFormat = "q4edit/1";

// Every field of the model as JSON values; empty slots too, marked "leer".
Json exportDocument(const PartyModel& model);
// The same document as the text `export` writes, with a final line end:
// written straight from the model, as a script asks for it most.
std::string exportText(const PartyModel& model);
enum class ImportMode {
    strict,   // every key must fit what the file holds or may hold
    lenient,  // a whole export of another saved game: see applyDocument
};

// Applies a document to the model with the rules of the dialogs: each value
// in the range the dialog keeps it in, rounded as the dialog rounds, a name
// only as one of its list (without regard to case). A value equal to the one
// the model holds is always accepted and changes nothing, so a document
// exported from any loadable file goes back unchanged. Fields the document
// does not name keep their values. Returns every problem found; when there
// is one, the model may be half changed and must not be saved.
//
// Lenient: the keys no dialog edits (name, klasse, leer, aktuelles_jahr)
// are ignored, and of two keys for the same bytes the one that holds them
// wins and the other is ignored: geburtsjahr over natuerliches_alter, werte
// over namen, a code over its _name. A derived key alone still counts.
Problems applyDocument(const Json& document, PartyModel& model,
                       ImportMode mode = ImportMode::strict);

// The item categories of a character, as the document groups them.
struct ItemCategoryKey {
    std::string_view key;    // "waffen"
    std::string_view label;  // "Waffen"
};
extern const ItemCategoryKey itemCategoryKeys[4];

// The character's natural age: the current year minus the birth year, in the
// 16-bit arithmetic of the game.
std::int64_t naturalAge(const PartyModel& model, int slot);

}  // namespace q4::cli
