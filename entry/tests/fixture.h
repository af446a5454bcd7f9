// What PX-ENTRY's tests share: a virtual console that also keeps the screen
// as it stood at every delay (the two-second messages are gone by the time
// the dialogue ends), and the texts of the module's screens.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entry/entry.h"
#include "platform/terminal/virtual_console.h"
#include "tests/support/dialogue.h"
#include "tests/support/testdir.h"

namespace entry_test {

inline const std::string kTitle = "PX-ENTRY            PANOPTIX";
inline const std::string kTildes = "~~~~~~~~            ~~~~~~~~";

// PC attributes: background in bits 4-6, foreground in bits 0-3.
constexpr std::uint8_t kWhiteOnBlue = 0x1F;
constexpr std::uint8_t kGreyOnBlue = 0x17;
constexpr std::uint8_t kBlackOnGrey = 0x70;     // input colours
constexpr std::uint8_t kLightRedOnGrey = 0x7C;  // name box
constexpr std::uint8_t kRedOnGrey = 0x74;       // names on the record screen

class SnapshotDisplay : public platform::RecordingDisplay {
public:
    void delay(int ms) override {
        RecordingDisplay::delay(ms);
        atDelays.push_back(*screen_);
    }
    std::vector<platform::Screen> atDelays;
};

class EntryConsole : public platform::Console {
public:
    explicit EntryConsole(std::string script)
        : Console(std::make_unique<platform::StringKeys>(std::move(script)), std::make_unique<SnapshotDisplay>()),
          log_(static_cast<SnapshotDisplay*>(&display())),
          keys_(static_cast<platform::StringKeys*>(&keySource())) {}

    SnapshotDisplay& log() { return *log_; }
    std::size_t unreadInput() const { return keys_->remaining(); }
    std::string row(int r) const { return platform::rowUtf8(screen(), r); }
    std::uint8_t attrAt(int col, int r) const { return screen().at(col, r).attr; }
    // Row r of the screen at the k-th delay (from 0).
    std::string rowAtDelay(std::size_t k, int r) const { return platform::rowUtf8(log_->atDelays.at(k), r); }
    std::uint8_t attrAtDelay(std::size_t k, int col, int r) const { return log_->atDelays.at(k).at(col, r).attr; }
    std::size_t delays() const { return log_->atDelays.size(); }
    // All screens so far, split at the clears, the current one last.
    std::vector<std::string> pages() {
        std::vector<std::string> out;
        const std::string t = log_->textWithScreen();
        std::size_t start = 0;
        for (std::size_t ff; (ff = t.find("\f\n", start)) != std::string::npos; start = ff + 2)
            out.push_back(t.substr(start, ff - start));
        if (start < t.size()) out.push_back(t.substr(start));
        return out;
    }

private:
    SnapshotDisplay* log_;
    platform::StringKeys* keys_;
};

// Text at a column of a row, as far as the row goes.
inline std::string at(const std::string& row, int col, std::size_t len) {
    const std::size_t from = static_cast<std::size_t>(col - 1);
    return from < row.size() ? row.substr(from, len) : std::string();
}

// Names entered through choice 1 with the modify question answered N.
inline std::string namesScript(const std::vector<std::string>& names) {
    std::string s = std::to_string(names.size()) + "\n";
    for (const auto& n : names) s += n + "\n";
    return s + "n";
}

// An entry whose name list is set straight away.
inline void defineNames(entry::Entry& e, const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) e.state().names[i] = names[i];
    e.state().n = static_cast<int>(names.size());
}

}  // namespace entry_test
