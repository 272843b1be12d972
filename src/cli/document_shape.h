#pragma once
// The shape of the export document, written once: its keys, their order and
// which containers stand on one line. exportDocument (JSON values) and
// exportText (the text `export` writes) are both made from these events.
#include "cli/document_sink.h"
#include "savegame/field_catalogue.h"

namespace q4::cli {

void writeDocument(const PartyModel& model, DocumentSink& out);

// The value of one field that is no item code: a number, a pair, the name
// text, or a flags object.
void writeFieldValue(const Field& field, const PartyModel& model, int slot, DocumentSink& out);

}  // namespace q4::cli
