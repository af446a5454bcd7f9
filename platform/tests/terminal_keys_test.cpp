#include "platform/terminal/terminal.h"

#include <gtest/gtest.h>

#include "platform/tests/term_fixtures.h"

namespace {

using platform::kExtendedKey;
using term_fixtures::Pipe;

constexpr int kDown = kExtendedKey | 80;

TEST(TerminalKeys, DecodesWhatArrivesAndEndsWithInput) {
    Pipe p;
    auto keys = platform::makeTerminalKeys(p.r);
    EXPECT_TRUE(keys->interactive());
    EXPECT_FALSE(keys->keyWaiting());
    p.write("\x1b[Bq\xc3\xa9");
    EXPECT_TRUE(keys->keyWaiting());
    EXPECT_EQ(keys->readKey(), kDown);
    EXPECT_EQ(keys->readKey(), 'q');
    EXPECT_EQ(keys->readKey(), 0x82);
    // An ESC with nothing after it is the Escape key once the short wait is over.
    p.write("\x1b");
    EXPECT_EQ(keys->readKey(), 27);
    p.write("\x1b[");
    p.closeWrite();
    EXPECT_EQ(keys->readKey(), 27);
    EXPECT_EQ(keys->readKey(), '[');
    EXPECT_EQ(keys->readKey(), std::nullopt);
    // A program polling for a key must hear of the end, too.
    EXPECT_TRUE(keys->keyWaiting());
}

TEST(TerminalKeys, SwallowedSequenceIsNoKeyWaiting) {
    Pipe p;
    auto keys = platform::makeTerminalKeys(p.r);
    p.write("\x1b[?1;2c");
    EXPECT_FALSE(keys->keyWaiting());
    p.write("k");
    EXPECT_EQ(keys->readKey(), 'k');
}

}  // namespace
