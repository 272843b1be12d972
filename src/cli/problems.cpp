#include "cli/problems.h"

namespace q4::cli {

std::string_view problemCode(ProblemKind kind) {
    switch (kind) {
        case ProblemKind::notJson:
            return "kein_json";
        case ProblemKind::tooLarge:
            return "zu_gross";
        case ProblemKind::tooDeep:
            return "zu_tief";
        case ProblemKind::invalidUtf8:
            return "utf8";
        case ProblemKind::duplicateKey:
            return "doppelter_schluessel";
        case ProblemKind::format:
            return "format";
        case ProblemKind::unknownKey:
            return "unbekannter_schluessel";
        case ProblemKind::wrongType:
            return "typ";
        case ProblemKind::outOfRange:
            return "bereich";
        case ProblemKind::unknownName:
            return "kein_name";
        case ProblemKind::ambiguousName:
            return "mehrdeutig";
        case ProblemKind::contradiction:
            return "widerspruch";
        case ProblemKind::readOnly:
            return "nur_lesen";
        case ProblemKind::missing:
            return "fehlt";
        case ProblemKind::duplicatePlace:
            return "doppelter_platz";
        case ProblemKind::unknownAddress:
            return "unbekannte_adresse";
        case ProblemKind::badAssignment:
            return "zuweisung";
    }
    return "kein_json";
}

}  // namespace q4::cli
