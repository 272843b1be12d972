/*
 * Turns errno values into German phrases and FileError values for file operations to hand on, and
 * groups the digits of numbers for display. systemFileError picks the problem kind itself and
 * takes its reason from systemErrorText, which searches a constant table. No state is kept between
 * calls.
 */
#include "platform/file_status.h"

#include <cerrno>

namespace q4 {

namespace {
// The text points at a string literal, so the table owns nothing and can be constexpr.
struct ErrnoText {
    int errnum;
    const char* text;
};

// The errors a file on a local or network disk can report, in the user's words.
constexpr ErrnoText errnoTexts[] = {
    {ENOENT, "Datei nicht gefunden"},
    {EACCES, "Keine Berechtigung"},
    {EPERM, "Der Vorgang ist nicht erlaubt"},
    {EROFS, "Der Datenträger ist schreibgeschützt"},
    {ENOSPC, "Kein Speicherplatz mehr auf dem Datenträger"},
    {EDQUOT, "Das Speicherkontingent auf dem Datenträger ist erschöpft"},
    {EIO, "Ein-/Ausgabefehler beim Zugriff auf den Datenträger"},
    {EISDIR, "Das ist ein Verzeichnis, keine Datei"},
    {ENOTDIR, "Ein Teil des Pfades ist kein Verzeichnis"},
    {ELOOP, "Zu viele symbolische Verweise im Pfad"},
    {ENAMETOOLONG, "Der Pfad ist zu lang"},
    {EMFILE, "Das Programm hat zu viele Dateien geöffnet"},
    {ENFILE, "Das System hat zu viele Dateien geöffnet"},
    {ENOMEM, "Nicht genug Arbeitsspeicher"},
    {EFBIG, "Die Datei ist zu groß"},
    {EOVERFLOW, "Die Datei ist zu groß"},
    {ETXTBSY, "Die Datei wird gerade als Programm ausgeführt"},
    {EBUSY, "Die Datei oder das Gerät ist belegt"},
    {EAGAIN, "Die Datei ist vorübergehend nicht verfügbar"},
    {ENXIO, "Das Gerät ist nicht vorhanden"},
    {ENODEV, "Das Gerät ist nicht vorhanden"},
    {ESTALE, "Die Datei auf dem Netzlaufwerk ist nicht mehr gültig"},
    {ETIMEDOUT, "Zeitüberschreitung beim Zugriff auf den Datenträger"},
    {EINVAL, "Ungültiger Zugriff auf die Datei"},
    {EBADF, "Die Datei ist nicht mehr geöffnet"},
    {EINTR, "Der Vorgang wurde unterbrochen"},
    {ENOTSUP, "Der Vorgang wird vom Datenträger nicht unterstützt"},
};
}  // namespace

std::string systemErrorText(int errnum) {
    for (const ErrnoText& entry : errnoTexts) {
        // The first hit wins: an errno name that shares its number with an earlier row would show
        // the earlier row's text.
        if (entry.errnum == errnum) return entry.text;
    }
    // The number stays in the text so that an error outside the table can still be identified.
    return "Unbekannter Systemfehler (Nummer " + std::to_string(errnum) + ")";
}

FileError systemFileError(int errnum, bool stateUncertain) {
    FileProblem problem = FileProblem::systemError;
    // Only the kinds tested here get their own problem value. EACCES, for one, stays systemError
    // and differs only in its reason text.
    if (errnum == ENOSPC || errnum == EDQUOT) problem = FileProblem::noSpace;
    if (errnum == ENOENT) problem = FileProblem::notFound;
    return FileError{problem, systemErrorText(errnum), stateUncertain};
}

std::string groupedNumber(unsigned long long value) {
    std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: for 13843 the dot falls at i = 2, where 5 - 2 = 3,
        // giving 13.843. The test i > 0 keeps 843 from becoming ".843".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace q4
