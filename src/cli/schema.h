#pragma once
// The JSON Schema of the document, made from the field catalogue so that it
// says what import accepts, field by field: each type, range and name list
// as import applies them. `q4edit schema` prints it, and
// docs/saved-game.schema.json is this text (a test keeps them equal).
#include "cli/json_reader.h"

namespace q4::cli {

Json documentSchema();

}  // namespace q4::cli
