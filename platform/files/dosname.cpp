/*
 * Turns DOS-style names into Linux paths, and erases, lists and checks files by them. A name
 * passes through mapName, which applies the drive map and swaps the separators, and then
 * resolveParts, which walks it from left to right while matchPart finds each part on disk in any
 * case. The drive map is one object for the whole process, filled from the environment at first
 * use and changed later without a lock. The link and twin checks take finished Linux paths
 * instead, and refusalToOpen joins their answers.
 */
#include "platform/files/dosname.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/files/cp437.h"
#include "platform/files/doserror.h"

namespace platform {
namespace {

struct DriveMap {
    std::array<std::string, 5> dirs;  // A..E; empty: current directory
    // Index into dirs, 0 to 4. The 2 (drive C) stays when parseMap finds no unmapped drive.
    int logged = 2;
};

// The result is -1 for anything but A to E, so it must be tested before it is used as an index.
// The cast keeps toupper defined for bytes above 127.
int indexOf(char letter) {
    int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    return i >= 0 && i < 5 ? i : -1;
}

// Reads items of the form letter=directory, parted by ";". An item with another letter, without
// "=" in second place or with nothing after it is skipped, and a repeated letter keeps its last
// directory. "A=/x;C=/y" fills dirs[0] and dirs[2]; the search for an unmapped drive then passes
// over 2 and stops at 3, so D is logged.
DriveMap parseMap(std::string_view text) {
    DriveMap m;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find(';', i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view item = text.substr(i, end - i);
        if (item.size() >= 3 && item[1] == '=') {
            int letter = indexOf(item[0]);
            if (letter >= 0) m.dirs[static_cast<std::size_t>(letter)] = std::string(item.substr(2));
        }
        i = end + 1;
    }
    for (int d : {2, 3, 4, 0, 1}) {
        if (m.dirs[static_cast<std::size_t>(d)].empty()) {
            m.logged = d;
            break;
        }
    }
    return m;
}

// The environment is read once, at the first call; changing the variable afterwards has no effect.
// The setters write through the returned reference.
DriveMap& driveMap() {
    static DriveMap m = [] {
        const char* env = std::getenv(kDriveMapVariable);
        return parseMap(env ? env : "");
    }();
    return m;
}

// Splits off the drive (the logged one when none is given) and turns the
// rest into a relative or absolute Linux path with '/' separators. An empty
// rest is the drive's directory when allowed.
std::optional<std::string> mapName(std::string_view dos, bool allowEmpty) {
    if (dos.empty() && !allowEmpty) return std::nullopt;
    const DriveMap& map = driveMap();
    int drive = map.logged;
    if (dos.size() >= 2 && dos[1] == ':') {
        // A colon in second place always names a drive; only A: to E: exist.
        drive = indexOf(dos[0]);
        if (drive < 0) return std::nullopt;
        dos.remove_prefix(2);
        if (dos.empty() && !allowEmpty) return std::nullopt;
    }
    std::string base = map.dirs[static_cast<std::size_t>(drive)];
    // A backslash at the start means the root of the drive, which is the
    // current directory or the mapped one; a forward slash stays a Linux path.
    bool driveRoot = !dos.empty() && dos[0] == '\\';
    std::string rest(dos);
    for (char& c : rest)
        if (c == '\\') c = '/';
    // "\SUB\A" has become "/SUB/A" and is cut to "SUB/A", so that it joins onto the drive's
    // directory. For "\" alone the search finds nothing and the erase empties rest, which then
    // means the drive's directory itself.
    if (driveRoot) rest.erase(0, rest.find_first_not_of('/'));
    if (base.empty()) return rest.empty() ? std::string(".") : rest;
    if (rest.empty()) return base;
    if (base.back() != '/') base += '/';
    return base + rest;
}

// Whether a directory entry is part spelt in another case (wanted is part
// in upper case): as letters a to z, or as the code page 437 name listed.
bool sameNameAnyCase(const char* entry, const std::string& part, const std::string& wanted) {
    return ::strcasecmp(entry, part.c_str()) == 0 || listedName(entry) == wanted;
}

// Finds part in dir ("" for the current directory) without regard to
// case; an exact match wins (a twin in another case is refused where the
// file is opened), and an unmatched part is kept as it is.
std::string matchPart(const std::string& dir, const std::string& part) {
    struct stat st;
    // lstat, so that a link counts as an exact match even when it leads nowhere.
    if (::lstat(joinPath(dir, part).c_str(), &st) == 0) return part;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    // A directory that cannot be read leaves the part as typed, and the later open reports the
    // error.
    if (!d) return part;
    std::string found = part;
    const std::string wanted = upperAscii(part);
    while (dirent* e = ::readdir(d)) {
        // The listed form too, so that a UTF-8 name opens by the code page
        // 437 name the listing showed.
        if (sameNameAnyCase(e->d_name, part, wanted)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// Each part is looked up in the directory resolved so far, so the walk must go from left to right:
// for "sub/data.txt" with "SUB" on disk, out becomes "SUB" and data.txt is then sought there.
// Empty parts are skipped, which drops doubled and trailing slashes.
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
            out = joinPath(out, keep ? part : matchPart(out, part));
        }
        i = end + 1;
    }
    return out.empty() ? "." : out;
}

// Lets eraseFile and findFiles answer 15 for a bad drive, which the nullopt of mapName does not
// tell from an empty name.
bool hasBadDrive(std::string_view dos) { return dos.size() >= 2 && dos[1] == ':' && indexOf(dos[0]) < 0; }

// One part of a name against one part of a pattern; width is the old size
// of the part (8 or 3).
bool matchField(std::string_view pat, std::string_view name, std::size_t width) {
    std::size_t star = pat.find('*');
    bool rest = star != std::string_view::npos;
    if (rest) pat = pat.substr(0, star);
    else rest = pat.size() >= width && pat.back() == '?';
    for (std::size_t i = 0; i < pat.size(); ++i) {
        char p = pat[i];
        if (i >= name.size()) {
            if (p != '?') return false;  // past the name's end only "?" matches
            continue;
        }
        if (p == '?') continue;
        if (std::toupper(static_cast<unsigned char>(p)) != std::toupper(static_cast<unsigned char>(name[i]))) return false;
    }
    // What is left of the name decides: "DATA" agrees with the first four letters of "DATA2", but
    // the fifth is allowed only when rest is set.
    return name.size() <= pat.size() || rest;
}

// "A.B.TXT" gives "A.B" and "TXT". A name without a point and one that ends in it both get an
// empty extension, so they match alike. The results are views into s and must not outlive it.
void splitAtLastPoint(std::string_view s, std::string_view& base, std::string_view& ext) {
    std::size_t dot = s.rfind('.');
    if (dot == std::string_view::npos) {
        base = s;
        ext = {};
    } else {
        base = s.substr(0, dot);
        ext = s.substr(dot + 1);
    }
}

}  // namespace

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(upperKey(static_cast<unsigned char>(c)));
    return out;
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void setDriveMap(std::string_view map) { driveMap() = parseMap(map); }

char loggedDrive() { return static_cast<char>('A' + driveMap().logged); }

bool setLoggedDrive(char letter) {
    int d = indexOf(letter);
    if (d < 0) return false;
    driveMap().logged = d;
    return true;
}

std::optional<std::string> driveDirectory(char letter) {
    int d = indexOf(letter);
    if (d < 0) return std::nullopt;
    const std::string& dir = driveMap().dirs[static_cast<std::size_t>(d)];
    if (!dir.empty()) return dir;
    std::error_code ec;
    // On failure current_path sets ec and returns an empty path, so "." is given instead.
    std::string cwd = std::filesystem::current_path(ec).string();
    return ec ? std::string(".") : cwd;
}

std::optional<std::string> pathForReading(std::string_view dosName) {
    auto p = mapName(dosName, false);
    if (!p) return std::nullopt;
    return resolveParts(*p, true);
}

std::optional<std::string> pathForCreating(std::string_view dosName) {
    auto p = mapName(dosName, false);
    // "SUB\" names no file to create. It is refused here because resolveParts would drop the slash
    // and return "SUB".
    if (!p || p->empty() || p->back() == '/') return std::nullopt;
    return resolveParts(*p, true);
}

std::string namePartFromData(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\\' || c == '/' || c == ':' || c == '.') c = '_';
    return out;
}

std::string joinPath(const std::string& dir, const std::string& part) {
    if (dir.empty()) return part;
    // The test for a closing slash keeps a part in the root as "/NAME" rather than "//NAME".
    return dir.back() == '/' ? dir + part : dir + "/" + part;
}

void splitPath(const std::string& path, std::string& dir, std::string& name) {
    std::string::size_type slash = path.rfind('/');
    dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool hasCaseTwin(const std::string& path) { return !caseTwinOf(path).empty(); }

// Compares the entries of the folder with the last part of path, which splitPath leaves empty for
// a path ending in a slash. A folder that cannot be read yields no twin.
std::string caseTwinOf(const std::string& path) {
    std::string dir, name;
    splitPath(path, dir, name);
    if (name.empty() || name == "." || name == "..") return {};
    struct stat self {};
    const bool selfExists = ::stat(path.c_str(), &self) == 0;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return {};
    const std::string wanted = upperAscii(name);
    std::string twin;
    while (dirent* e = ::readdir(d)) {
        if (name == e->d_name || !sameNameAnyCase(e->d_name, name, wanted)) continue;
        // Two names of one file (a link) are one file, not twins.
        struct stat other {};
        // When path itself names nothing, another spelling is enough. Otherwise the entry must be
        // a different file, told by device and inode together, since inode numbers are unique only
        // within one file system.
        if (!selfExists || (::stat(joinPath(dir, e->d_name).c_str(), &other) == 0 &&
                            (other.st_dev != self.st_dev || other.st_ino != self.st_ino))) {
            twin = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return twin;
}

// The empty path is kept apart because resolveParts would turn it into ".".
std::string pathInAnyCase(const std::string& path) { return path.empty() ? path : resolveParts(path, true); }

int resolveLinks(const std::string& path, std::string& resolved, bool& exists, bool& throughLink) {
    exists = true;
    throughLink = false;
    // The parts still to walk, the next one last.
    std::vector<std::string> todo;
    auto push = [&todo](std::string_view p) {
        std::vector<std::string> parts;
        std::size_t i = 0;
        while (i <= p.size()) {
            std::size_t end = p.find('/', i);
            if (end == std::string_view::npos) end = p.size();
            if (end > i) parts.emplace_back(p.substr(i, end - i));
            i = end + 1;
        }
        // Reversed, because parts are taken from the back: "a/b" is stored as b, a.
        todo.insert(todo.end(), parts.rbegin(), parts.rend());
    };
    std::string done = !path.empty() && path[0] == '/' ? "/" : "";  // holds no link
    push(path);
    const uid_t me = ::geteuid();
    int hops = 0;
    while (!todo.empty()) {
        std::string part = std::move(todo.back());
        todo.pop_back();
        const bool last = todo.empty();
        if (part == ".") continue;
        if (part == "..") {
            // done holds no link, so its parent is found by cutting it.
            std::string::size_type cut = done.rfind('/');
            // A relative path may climb above its start, where there is nothing to cut: "" becomes
            // ".." and ".." becomes "../..". Otherwise "a/b" is cut to "a" and "/a" to "/", while
            // the root stays the root.
            if (done.empty() || done == ".." || (done.size() > 2 && done.compare(done.size() - 3, 3, "/..") == 0))
                done = joinPath(done, "..");
            else if (done != "/")
                done = cut == std::string::npos ? "" : cut == 0 ? "/" : done.substr(0, cut);
            continue;
        }
        const std::string here = joinPath(done, part);
        struct stat st {};
        if (::lstat(here.c_str(), &st) != 0 || (!last && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode))) {
            // Nothing further to follow: the open or create that comes next
            // reports what is missing, as for any other name.
            exists = false;
            resolved = here;
            // Nothing below this point can be looked up, so the remaining parts are appended as
            // they are.
            while (!todo.empty()) {
                resolved = joinPath(resolved, todo.back());
                todo.pop_back();
            }
            return doserr::kNone;
        }
        if (S_ISLNK(st.st_mode)) {
            // Counts links over the whole walk. Without the limit a link to itself would be pushed
            // again forever.
            if (++hops > 40) return doserr::kPathNotFound;
            struct stat folder {};
            // done is the folder the link lies in. In a root-owned folder of mode 1777, a link
            // made by user 1000 is followed for user 1000 but gives 5 for user 1001; a link owned
            // by root is followed for both.
            if (::stat(done.empty() ? "." : done.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
                (folder.st_mode & S_IWOTH) && st.st_uid != me && st.st_uid != folder.st_uid)
                return doserr::kAccessDenied;
            // readlink cuts a long target silently and adds no closing zero. The spare byte makes
            // a cut visible: a 10-byte target gets 11 bytes of room, so a result of 11 means it
            // has grown since lstat. Some file systems, such as /proc, report size 0 for a link,
            // hence the 255.
            std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
            ssize_t n = ::readlink(here.c_str(), buf.data(), buf.size());
            if (n < 0) return dosErrorFromErrno(errno, true);
            if (static_cast<std::size_t>(n) >= buf.size() || n == 0) return doserr::kPathNotFound;  // changed meanwhile
            if (last) throughLink = true;
            // A relative target goes on from the link's own folder, as the link's name was never
            // added to done: "/a/l" leading to "../b" becomes "/b".
            if (buf[0] == '/') done = "/";
            push(std::string_view(buf.data(), static_cast<std::size_t>(n)));
            continue;
        }
        done = here;
    }
    resolved = done.empty() ? "." : done;
    return doserr::kNone;
}

int refusalToOpen(const std::string& path) {
    std::string resolved;
    bool exists = false, throughLink = false;
    // Only a refused link stops here. A loop is left for the open to report, and twins are sought
    // beside the path as given, not the resolved one.
    if (resolveLinks(path, resolved, exists, throughLink) == doserr::kAccessDenied) return doserr::kAccessDenied;
    if (exists && hasCaseTwin(path)) return doserr::kAccessDenied;
    return doserr::kNone;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    // stat follows links, so a link and its target count as the same file. Two missing paths never
    // do, even when spelt alike.
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int eraseFile(std::string_view dosName) {
    if (hasBadDrive(dosName)) return doserr::kInvalidDrive;
    auto p = pathForReading(dosName);
    // The drive is known to be good by now, so nullopt means that no name was given.
    if (!p) return doserr::kFileNotFound;
    struct stat st;
    if (::lstat(p->c_str(), &st) != 0) return dosErrorForPath(errno, *p, true);
    if (S_ISDIR(st.st_mode)) return doserr::kAccessDenied;
    // unlink asks for write permission on the folder, not on the file, so a read-only file would
    // be removed without this test.
    if (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) return doserr::kAccessDenied;
    if (::unlink(p->c_str()) != 0) return dosErrorFromErrno(errno, true);
    return doserr::kNone;
}

bool matchesWildcard(std::string_view pattern, std::string_view name) {
    std::string_view pb, pe, nb, ne;
    splitAtLastPoint(pattern, pb, pe);
    splitAtLastPoint(name, nb, ne);
    return matchField(pb, nb, 8) && matchField(pe, ne, 3);
}

// Characters without a code page 437 form become "?", so two names on disk can be listed alike.
std::string listedName(std::string_view diskName) {
    return upperAscii(readAsUtf8(diskName) ? utf8ToCp437(diskName) : std::string(diskName));
}

int findFiles(std::string_view dosPattern, std::vector<DirEntry>& entries) {
    entries.clear();
    if (hasBadDrive(dosPattern)) return doserr::kInvalidDrive;
    std::size_t cut = dosPattern.find_last_of("\\/");
    // cut is the last character of the directory part. "A:*.GLR" has no separator, so the colon at
    // 1 is used and "A:" and "*.GLR" result; "B:\SUB\*.*" is cut at 6.
    if (cut == std::string_view::npos) cut = dosPattern.size() >= 2 && dosPattern[1] == ':' ? 1 : std::string_view::npos;
    std::string_view dirPart = cut == std::string_view::npos ? std::string_view() : dosPattern.substr(0, cut + 1);
    std::string_view pattern = cut == std::string_view::npos ? dosPattern : dosPattern.substr(cut + 1);
    if (pattern.empty()) pattern = "*.*";
    auto mapped = mapName(dirPart, true);
    if (!mapped) return doserr::kInvalidDrive;
    std::string dir = resolveParts(*mapped, true);
    DIR* d = ::opendir(dir.c_str());
    // ENOENT would map to 2, file not found, but what is missing here is the directory.
    if (!d) return errno == ENOENT ? doserr::kPathNotFound : dosErrorFromErrno(errno);
    std::vector<std::pair<DirEntry, std::string>> found;  // with the name on disk, for ties
    while (dirent* e = ::readdir(d)) {
        // Also drops the "." and ".." entries that readdir returns.
        if (e->d_name[0] == '.') continue;
        std::string shown = listedName(e->d_name);
        // The listed form is matched, so a letter that takes two bytes in UTF-8 on disk counts as
        // one character for "?".
        if (!matchesWildcard(pattern, shown)) continue;
        const std::string path = dir + "/" + e->d_name;
        struct stat st;
        // Gone since it was read: not listed.
        if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0) continue;
        DirEntry entry{std::move(shown), S_ISDIR(st.st_mode)};
        entry.size = entry.isDirectory ? 0 : static_cast<std::uint64_t>(st.st_size);
        entry.modified = st.st_mtime;
        found.emplace_back(std::move(entry), e->d_name);
    }
    ::closedir(d);
    // readdir gives no fixed order. The name on disk is unique within the directory, so ties come
    // out the same way each time.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first.name != b.first.name ? a.first.name < b.first.name : a.second < b.second;
    });
    for (auto& f : found) entries.push_back(std::move(f.first));
    return doserr::kNone;
}

}  // namespace platform
