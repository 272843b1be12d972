#include "platform/file_services.h"

#include <algorithm>

namespace q4 {

namespace {

bool hasWildcard(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

}  // namespace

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
        if (name == "." || name == ".." || hasWildcard(name) || entryExists(written)) {
            resolved = written;
        } else {
            std::vector<std::string> candidates;
            for (const std::string& entry : entryNames(resolved)) {
                if (equalsIgnoringCase(style_, entry, name)) candidates.push_back(entry);
            }
            if (candidates.empty()) return resolved + path.substr(pos);
            resolved += *std::min_element(candidates.begin(), candidates.end());
        }
        pos = end;
        while (pos < path.size() && path[pos] == sep) resolved += path[pos++];
    }
    return resolved;
}

}  // namespace q4
