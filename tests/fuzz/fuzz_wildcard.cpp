// The old wildcard rules on any pattern and name: no crash, the all-names
// patterns match everything, a name without wildcards matches itself, and
// case never matters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files/dosname.h"

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t cut = bytes.find('\n');
    std::string_view pattern = bytes.substr(0, cut);
    std::string_view name = cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1);

    bool m = platform::matchesWildcard(pattern, name);
    if (m != platform::matchesWildcard(upper(pattern), upper(name))) std::abort();
    if (!platform::matchesWildcard("*.*", name) || !platform::matchesWildcard("????????.???", name)) std::abort();
    if (name.find_first_of("*?") == std::string_view::npos && !platform::matchesWildcard(upper(name), name)) std::abort();
    std::string listed = platform::listedName(name);
    if (listed.size() > name.size()) std::abort();  // upper-casing and code page 437 only shrink
    return 0;
}
