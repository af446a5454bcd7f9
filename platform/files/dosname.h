// DOS-style file names on Linux: lettered drives, the logged drive,
// case-insensitive lookup, the old wildcard search, and erasing.
#pragma once

#include <climits>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The longest path the system takes. A file question takes a name up to
// this, beyond the old field it shows, so that a path to another folder is
// never cut.
constexpr std::size_t kPathMax = PATH_MAX;

// s with a to z in upper case; other bytes as they are, as the old names had them.
std::string upperAscii(std::string_view s);
// A key the same way: a to z upper-cased, every other code (extended keys
// too) as it is.
constexpr int upperKey(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }
// s with A to Z in lower case; other bytes as they are.
std::string lowerAscii(std::string_view s);

// Drives A: to E: stand for the current directory unless DOS_DRIVES maps
// them, e.g. DOS_DRIVES="A=/media/floppy;C=/home/me/surveys".
constexpr const char* kDriveMapVariable = "DOS_DRIVES";
// Replaces the map read from the environment and logs the starting drive
// again (tests).
void setDriveMap(std::string_view map);

// The logged drive, used by every name without a drive letter. It starts as
// the first of C, D, E, A, B that DOS_DRIVES leaves unmapped, so that such
// names are in the directory the program was started in, as they always
// were; when all five are mapped it starts as C. There is no change of
// directory within a drive: a drive's current directory is its root, the
// mapped directory or, unmapped, the process's current directory, and
// "X:NAME" and "X:\NAME" are the same file.
char loggedDrive();
// Logs letter (either case); false, and nothing changes, unless it is A..E.
bool setLoggedDrive(char letter);
// The Linux directory of a drive (either case): the mapped one as given, or
// the absolute current directory for an unmapped drive. nullopt unless the
// letter is A..E.
std::optional<std::string> driveDirectory(char letter);

// The Linux path for a name being opened for reading: drive mapped,
// backslashes as separators, each part matched without regard to case.
// nullopt when the drive is not one of A: to E: or the name is empty.
std::optional<std::string> pathForReading(std::string_view dosName);
// The same for a file to be written: every part is matched without regard
// to case, so that an existing file is replaced under its own name; only a
// name that matches nothing is created, as given.
std::optional<std::string> pathForCreating(std::string_view dosName);

// Text from data (a variable's name) made fit to be one part of a file
// name: a folder separator, a drive's colon or a point becomes "_", so the
// name formed stays in the folder it is meant for and keeps its own extension.
std::string namePartFromData(std::string_view text);

// part in the folder dir ("" for the current one), with one slash between.
std::string joinPath(const std::string& dir, const std::string& part);

// The folder path names its file in ("." when it names none, "/" for the
// root) and the file's own name there.
void splitPath(const std::string& path, std::string& dir, std::string& name);

// True when the folder of path holds another file whose name differs from
// the last part of path only by case (or, when path names nothing, any file
// of that name in another case). Such a name is ambiguous: the old file
// system had one file for all its spellings, so neither is picked.
bool hasCaseTwin(const std::string& path);
// The name on disk of that other file, or "" when there is none.
std::string caseTwinOf(const std::string& path);

// A Linux path (no drives, no backslashes) with each part matched without
// regard to case, as for a DOS name being created: a part that matches an
// existing entry whatever its case is that entry, exact matches first.
std::string pathInAnyCase(const std::string& path);

// Resolves every symbolic link on path, following a link only where the
// kernel's protection of shared folders would (fs.protected_symlinks): not
// in a sticky folder anyone may write, unless the link belongs to the user
// or to the folder's owner. resolved is the path without links; exists tells
// whether it names an entry, throughLink whether its last part came from a
// link (a link that leads nowhere when exists is false). 0, 5 for a link
// the rule refuses, 3 for a loop or a part that is not a folder.
int resolveLinks(const std::string& path, std::string& resolved, bool& exists, bool& throughLink);

// Why path must not be opened although it may exist: 5 for a link the rule
// above refuses or an ambiguous name, else 0 (the open itself tells the rest).
int refusalToOpen(const std::string& path);

// True when both paths name the same existing file.
bool sameFile(const std::string& a, const std::string& b);

// Erases the file a DOS name names; 0 or the old error code: 15 for a drive
// other than A..E, 2 when there is no such file, 5 for a directory or a file
// without any write bit (the old read-only attribute, refused even for
// root). A symbolic link is removed itself, never the file it points to.
int eraseFile(std::string_view dosName);

// ---- directory search ----
//
// Names on disk are listed as the old listing showed them: in upper case
// (a to z only; UTF-8 turned into code page 437, other bytes as they are),
// and in full even when longer than 8.3, so that the name shown opens the
// file again through the case-insensitive lookup. Names starting with "."
// are not listed (no old name could). Matching splits pattern and name at
// their last point into name and extension and matches each part by the old
// rules: letters without regard to case, "?" any one character or none at
// the end of the part, "*" the rest of the part (what follows it in that
// part is ignored), and a pattern without a point asks for no extension.
// A run of "?" reaching the last old position (the 8th, the 3rd) stands for
// the whole old part and so matches the rest of a longer name too: "*.GLR"
// and "????????.???" find long names, "DATA.TXT" only DATA.TXT.
bool matchesWildcard(std::string_view pattern, std::string_view name);
// The name of a directory entry as the listing shows it.
std::string listedName(std::string_view diskName);

struct DirEntry {
    std::string name;  // as listed
    bool isDirectory = false;
    // What a link leads to; a dangling link shows itself.
    std::uint64_t size = 0;  // 0 for a directory
    std::time_t modified = 0;
};

// The entries of the directory named by a DOS pattern: a drive and path and
// a wildcard name ("A:*.GLR", "B:\SUB\????????.???"); a pattern ending in
// ":" or "\" lists "*.*" there. The entries are sorted by listed name, ties
// by the names on disk. 0 or the old error code: 15 for a bad drive, 3 for
// a directory that is not there.
int findFiles(std::string_view dosPattern, std::vector<DirEntry>& entries);

}  // namespace platform
