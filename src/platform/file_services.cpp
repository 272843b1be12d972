/*
 * Lists directory entries that match a pattern and finds the real spelling of a path whose letter
 * case may differ. Both work through the path style and the directory primitives of the class.
 */
#include "platform/file_services.h"

#include <algorithm>

namespace q4 {

namespace {

bool hasWildcard(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

}  // namespace

std::vector<std::string> FileServices::listDirectory(const std::string& pattern, EntryFilter filter,
                                                     std::size_t maxCount) {
    std::vector<std::string> names;
    // Needed because the callback checks the limit only after adding a name, so a limit of 0 would
    // still let one through.
    if (maxCount == 0) return names;
    const std::string_view namePattern = nameOf(style_, pattern);
    const EntryKind wanted =
        filter == EntryFilter::directories ? EntryKind::directory : EntryKind::file;
    readDirectory(std::string(directoryOf(style_, pattern)),
                  [&](std::string_view name, EntryKind kind) {
                      if (kind == wanted && matchesPattern(style_, name, namePattern)) {
                          names.emplace_back(name);
                          // The trailing separator marks a directory in the result.
                          if (kind == EntryKind::directory) names.back() += style_.separator;
                      }
                      return names.size() < maxCount;
                  });
    return names;
}

// Resolves the path from left to right, looking up each component in the directory already
// resolved.
std::string FileServices::matchCase(const std::string& path) {
    if (path.empty() || entryExists(path)) return path;
    const char sep = style_.separator;
    std::size_t pos = 0;
    if (style_.drives && path.size() >= 2 && path[1] == ':') pos = 2;
    while (pos < path.size() && path[pos] == sep) ++pos;
    std::string resolved = path.substr(0, pos);
    while (pos < path.size()) {
        const std::size_t end = std::min(path.find(sep, pos), path.size());
        const std::string name = path.substr(pos, end - pos);
        const std::string written = resolved + name;
        // An exact hit wins over other spellings, and a wildcard component is kept as written.
        if (name == "." || name == ".." || hasWildcard(name) || entryExists(written)) {
            resolved = written;
        } else {
            std::vector<std::string> candidates;
            for (const std::string& entry : entryNames(resolved)) {
                if (equalsIgnoringCase(style_, entry, name)) candidates.push_back(entry);
            }
            // Nothing below a missing component can be looked up, so the rest is appended
            // unchanged.
            if (candidates.empty()) return resolved + path.substr(pos);
            // With both "SAVE" and "Save" present the smallest is taken, which makes the choice
            // independent of directory order.
            resolved += *std::min_element(candidates.begin(), candidates.end());
        }
        pos = end;
        while (pos < path.size() && path[pos] == sep) resolved += path[pos++];
    }
    return resolved;
}

}  // namespace q4
