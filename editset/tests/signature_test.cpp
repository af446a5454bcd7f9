// The buffered signature search against fixed placements and against the
// byte-by-byte search it replaces.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editset/record.h"
#include "editset/signature.h"
#include "editset/tests/signature_reference.h"

namespace editset {
namespace {

// Lower-case letters only, so no byte of the filler can begin or continue a signature.
std::vector<std::uint8_t> filler(std::size_t size) {
    std::vector<std::uint8_t> v(size);
    for (std::size_t i = 0; i < size; ++i) v[i] = static_cast<std::uint8_t>('a' + i % 26);
    return v;
}

// There is no bounds check: at plus the text's length must not pass the end of v. Four bytes at
// 39996 just fit in 40000.
void place(std::vector<std::uint8_t>& v, std::size_t at, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) v[at + i] = static_cast<std::uint8_t>(text[i]);
}

// Buffer sizes that put the fill boundaries at every place around a signature.
constexpr std::size_t kBufferSizes[] = {1, 2, 3, 4, 5, 7, 8, 4096, 64 * 1024};

// The offset found is one less than that of the first '#', since the record begins with a length
// byte before its signature: "#KW#" at 29600 gives 29599. In "#K#KW#" at 29800 the match starts at
// the second '#', 29802, so the result is 29801; a search that skipped the bytes of a failed match
// would miss it.
TEST(FindSignature, Placements) {
    struct Case {
        const char* what;
        std::size_t size;
        std::vector<std::pair<std::size_t, std::string_view>> texts;
        bool found;
        std::int64_t offset;
    } cases[] = {
        {"before 29600 only", 40000, {{1000, "#KW#"}, {29596, "#KW#"}}, false, 0},
        {"starting one byte before 29600", 40000, {{29599, "#KW#"}}, false, 0},
        {"exactly at 29600", 40000, {{29600, "#KW#"}}, true, 29599},
        {"after a decoy before 29600", 40000, {{500, "#KW#"}, {31000, "#KW#"}}, true, 30999},
        {"across the 4096 boundary after the start", 40000, {{29600 + 4094, "#KW#"}}, true, 29600 + 4093},
        {"across a 64K boundary", 100000, {{29600 + 65535, "#KW#"}}, true, 29600 + 65534},
        {"false start ##KW#", 40000, {{29700, "##KW#"}}, true, 29700},
        {"false starts #K#KW# and #KW-", 40000, {{29700, "#KW-"}, {29800, "#K#KW#"}}, true, 29801},
        {"found twice: the first", 40000, {{30000, "#KW#"}, {35000, "#KW#"}}, true, 29999},
        {"the last bytes of the file", 40000, {{39996, "#KW#"}}, true, 39995},
        {"the file ends inside it", 40000, {{39997, "#KW"}}, false, 0},
        {"the file ends after its first byte", 40000, {{39999, "#"}}, false, 0},
        {"a file shorter than 29600", 20000, {{100, "#KW#"}}, false, 0},
        {"a file of exactly 29600 bytes", 29600, {{29596, "#KW#"}}, false, 0},
        {"an empty file", 0, {}, false, 0},
    };
    for (const Case& c : cases) {
        auto bytes = filler(c.size);
        for (auto [at, text] : c.texts) place(bytes, at, text);
        MemorySource src(bytes);
        // The result may not depend on the buffer size. Sizes 1 to 3 are shorter than the
        // signature, so a partial match has to carry over from one fill to the next.
        for (std::size_t buffer : kBufferSizes) {
            SignatureSearch s = findSignature(src, kSearchStart, kSignature, buffer);
            EXPECT_EQ(s.found, c.found) << c.what << ", buffer " << buffer;
            EXPECT_EQ(s.offset, c.offset) << c.what << ", buffer " << buffer;
            EXPECT_EQ(s.error, 0);
        }
    }
}

// The fixed seed gives the same files on every run, so the round number in a failure message is
// enough to find the case again.
TEST(FindSignature, SameAsByteByByteOnRandomFiles) {
    // Few distinct bytes, so signatures, false starts and partial ones abound.
    std::mt19937 rng(13);
    const std::string_view alphabet = "#KW#x";
    for (int round = 0; round < 2000; ++round) {
        // Sizes run from 0 to 63 and starts from 0 to 69, so empty files and starts past the end
        // occur too. A match at position 0 gives offset -1, which is why found has to be compared
        // separately.
        std::vector<std::uint8_t> bytes(rng() % 64);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(alphabet[rng() % alphabet.size()]);
        const std::int64_t start = static_cast<std::int64_t>(rng() % 70);
        // Every third round looks for "##", whose second character can itself begin the next
        // match, as in a run of '#'.
        const std::string_view sig = round % 3 == 0 ? std::string_view("##") : kSignature;
        MemorySource src(bytes);
        SignatureSearch want = reference::findSignatureByteByByte(src, start, sig);
        for (std::size_t buffer : kBufferSizes) {
            SignatureSearch got = findSignature(src, start, sig, buffer);
            ASSERT_EQ(got.found, want.found) << "round " << round << ", buffer " << buffer;
            ASSERT_EQ(got.offset, want.offset) << "round " << round << ", buffer " << buffer;
        }
    }
}

// A source that fails after some bytes, as a disk read error would.
class FailingSource : public ByteSource {
public:
    FailingSource(std::vector<std::uint8_t> bytes, std::int64_t failAt) : bytes_(std::move(bytes)), failAt_(failAt) {}
    std::int64_t readAt(std::int64_t offset, std::span<std::uint8_t> buf, int& error) override {
        // A read that would pass failAt_ fails as a whole, even if its first bytes lie before it;
        // one ending exactly there succeeds.
        if (offset + static_cast<std::int64_t>(buf.size()) > failAt_) {
            error = 30;
            return -1;
        }
        MemorySource m(bytes_);
        return m.readAt(offset, buf, error);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::int64_t failAt_;
};

// The signature does exist, at 39000, but beyond the failure point of 35000: a 4096-byte read at
// 33696 would end at 37792 and fails. The error code is what tells this from a plain miss, which
// reports 0.
TEST(FindSignature, ReadErrorIsNotFoundWithItsCode) {
    auto bytes = filler(40000);
    place(bytes, 39000, "#KW#");
    FailingSource src(bytes, 35000);
    SignatureSearch s = findSignature(src, kSearchStart, kSignature, 4096);
    EXPECT_FALSE(s.found);
    EXPECT_EQ(s.offset, 0);
    EXPECT_EQ(s.error, 30);
}

// An empty signature would match at any position if merely compared, so the search has to refuse
// it outright.
TEST(FindSignature, EmptySignatureIsNeverFound) {
    auto bytes = filler(100);
    MemorySource src(bytes);
    EXPECT_FALSE(findSignature(src, 0, "").found);
}

}  // namespace
}  // namespace editset
