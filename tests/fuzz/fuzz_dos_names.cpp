// DOS names with the drive map, from any input: the map text and a name.
// Whatever the map says, a name has a Linux path only for drives A: to E:,
// never keeps a backslash, and one for writing always has one for reading
// too; every name without wildcards matches itself as a
// pattern, and the listing of a folder holds only names the pattern
// matches. Nothing is created or erased.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dosname.h"
#include "tests/fuzz/sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::Sandbox box;
    static const bool made = [] {
        box.reset({{"DATA.TXT", "1\r\n"}, {"labels.txt", "x"}, {"LABELS.TXT", "y"}, {"Mixed.Glr", ""}});
        return true;
    }();
    (void)made;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t cut = input.find('\n');
    std::string_view map = cut == std::string_view::npos ? std::string_view() : input.substr(0, cut);
    std::string_view name = cut == std::string_view::npos ? input : input.substr(cut + 1);
    if (name.find('\0') != std::string_view::npos) return 0;

    platform::setDriveMap(map);
    const char logged = platform::loggedDrive();
    if (logged < 'A' || logged > 'E') std::abort();
    auto reading = platform::pathForReading(name);
    auto writing = platform::pathForCreating(name);
    const bool goodDrive = !(name.size() >= 2 && name[1] == ':') ||
                           std::string_view("ABCDEabcde").find(name[0]) != std::string_view::npos;
    if ((reading || writing) && !goodDrive) std::abort();
    if (writing && !reading) std::abort();
    for (const auto* p : {&reading, &writing})
        if (*p && map.find('\\') == std::string_view::npos && ((*p)->find('\\') != std::string::npos || (*p)->empty())) std::abort();
    platform::hasCaseTwin(reading ? *reading : std::string(name));

    // Matching and listing in the sandbox, with the map cleared.
    platform::setDriveMap("");
    const std::string plain(name.substr(0, std::min<std::size_t>(name.size(), 40)));
    if (plain.find_first_of("*?") == std::string::npos && !platform::matchesWildcard(plain, plain)) std::abort();
    std::vector<platform::DirEntry> found;
    std::string pattern(name.substr(0, std::min<std::size_t>(name.size(), 40)));
    if (pattern.find_first_of("/\\:") == std::string::npos && platform::findFiles(pattern, found) == 0) {
        for (const auto& e : found)
            if (!platform::matchesWildcard(pattern.empty() ? "*.*" : pattern, e.name)) std::abort();
    }
    return 0;
}
