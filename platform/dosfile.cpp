#include "platform/dosfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

struct DriveMap {
    std::array<std::string, 5> dirs;  // A..E; empty: current directory
};

DriveMap parseMap(std::string_view text) {
    DriveMap m;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find(';', i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view item = text.substr(i, end - i);
        if (item.size() >= 3 && item[1] == '=') {
            int letter = std::toupper(static_cast<unsigned char>(item[0])) - 'A';
            if (letter >= 0 && letter < 5) m.dirs[letter] = std::string(item.substr(2));
        }
        i = end + 1;
    }
    return m;
}

DriveMap& driveMap() {
    static DriveMap m = [] {
        const char* env = std::getenv(kDriveMapVariable);
        return env ? parseMap(env) : DriveMap{};
    }();
    return m;
}

// Splits off the drive and turns the rest into a relative or absolute
// Linux path with '/' separators.
std::optional<std::string> mapName(std::string_view dos) {
    if (dos.empty()) return std::nullopt;
    std::string base;
    if (dos.size() >= 2 && dos[1] == ':') {
        // A colon in second place always names a drive; only A: to E: exist.
        int letter = std::toupper(static_cast<unsigned char>(dos[0])) - 'A';
        if (letter < 0 || letter >= 5) return std::nullopt;
        base = driveMap().dirs[letter];
        dos.remove_prefix(2);
        if (dos.empty()) return std::nullopt;
    }
    // A backslash at the start means the root of the drive, which is the
    // current directory or the mapped one; a forward slash stays a Linux path.
    bool driveRoot = !dos.empty() && dos[0] == '\\';
    std::string rest(dos);
    for (char& c : rest)
        if (c == '\\') c = '/';
    if (driveRoot) rest.erase(0, rest.find_first_not_of('/'));
    if (base.empty()) return rest.empty() ? std::string(".") : rest;
    if (base.back() != '/') base += '/';
    return base + rest;
}

// Finds part in dir ("" for the current directory) without regard to
// case; an exact match wins, and an unmatched part is kept as it is.
std::string matchPart(const std::string& dir, const std::string& part) {
    std::string exact = dir.empty() ? part : dir == "/" ? "/" + part : dir + "/" + part;
    struct stat st;
    if (::lstat(exact.c_str(), &st) == 0) return part;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return part;
    std::string found = part;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, part.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

std::string resolveParts(const std::string& path, bool matchLast) {
    bool absolute = !path.empty() && path[0] == '/';
    std::string out = absolute ? "/" : "";
    std::size_t i = absolute ? 1 : 0;
    while (i <= path.size()) {
        std::size_t end = path.find('/', i);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(i, end - i);
        bool last = end == path.size();
        if (!part.empty()) {
            bool keep = part == "." || part == ".." || (last && !matchLast);
            std::string name = keep ? part : matchPart(out, part);
            if (!out.empty() && out.back() != '/') out += '/';
            out += name;
        }
        i = end + 1;
    }
    return out;
}

}  // namespace

void setDriveMap(std::string_view map) { driveMap() = parseMap(map); }

std::optional<std::string> pathForReading(std::string_view dosName) {
    auto p = mapName(dosName);
    if (!p) return std::nullopt;
    return resolveParts(*p, true);
}

std::optional<std::string> pathForCreating(std::string_view dosName) {
    auto p = mapName(dosName);
    if (!p || p->empty() || p->back() == '/') return std::nullopt;
    return resolveParts(*p, false);
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace platform
