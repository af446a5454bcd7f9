#include "editset/field.h"

#include <algorithm>

#include "platform/terminal/console.h"

namespace editset {

namespace {
std::size_t decimalLength(int v) { return std::to_string(v).size(); }
}  // namespace

NumberBounds numberBounds(int a, int b) {
    if (a > b) std::swap(a, b);
    // For 6 and 252 the width is 3; a minus sign counts as a column.
    return {a, b, std::max(decimalLength(a), decimalLength(b))};
}

std::optional<int> parseNumber(std::string_view text) {
    // The counterpart of fieldText, which shows 0 as an empty field. acceptNumber still refuses it
    // when 0 lies outside the bounds.
    if (text.empty()) return 0;
    bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // Checked after each digit, so a long run of digits can't overflow v.
        if (v > 1'000'000'000) return std::nullopt;  // far outside any field's bounds
    }
    return static_cast<int>(negative ? -v : v);
}

std::optional<int> acceptNumber(std::string_view text, const NumberBounds& b) {
    auto v = parseNumber(text);
    if (!v || *v < b.min || *v > b.max) return std::nullopt;
    return v;
}

std::string fieldText(int value) { return value == 0 ? std::string() : std::to_string(value); }

FieldEditor::FieldEditor(std::string start, std::size_t width, bool& insertMode)
    : start_(start), text_(std::move(start)), width_(std::max(width, text_.size())), insert_(insertMode) {}

void FieldEditor::type(char c) {
    // With "12" in a field of width 2 and the cursor at 0, a 7 gives "72" when overtyping and is
    // dropped when inserting.
    if (pos_ < text_.size() && !insert_) {
        text_[pos_++] = c;
    } else if (text_.size() < width_) {
        text_.insert(pos_++, 1, c);
    }
}

FieldEditor::Result FieldEditor::key(int k) {
    using namespace platform;
    if (quickPrefix_) {
        // The second key is used up whether or not it means anything, so it is never typed into
        // the field.
        quickPrefix_ = false;
        if (k == 'S' || k == 's' || k == ctl::S) pos_ = 0;
        else if (k == 'D' || k == 'd' || k == ctl::D) pos_ = text_.size();
        return Result::Editing;
    }
    switch (k) {
    case kEnter: return Result::Entered;
    case kEscape:
        // Restores the starting text but leaves the insert state alone.
        text_ = start_;
        pos_ = 0;
        break;
    case kBackspace:
        if (pos_ > 0) text_.erase(--pos_, 1);
        break;
    case kExtendedKey | scan::Del:
    case ctl::G:
        if (pos_ < text_.size()) text_.erase(pos_, 1);
        break;
    case kExtendedKey | scan::Left:
    case ctl::S:
        if (pos_ > 0) --pos_;
        break;
    case kExtendedKey | scan::Right:
    case ctl::D:
        if (pos_ < text_.size()) ++pos_;
        break;
    case kExtendedKey | scan::Home: pos_ = 0; break;
    case kExtendedKey | scan::End: pos_ = text_.size(); break;
    case ctl::Q: quickPrefix_ = true; break;
    case kExtendedKey | scan::Ins:
    case ctl::V: insert_ = !insert_; break;
    default:
        if (allowed(k)) type(static_cast<char>(k));
        break;
    }
    return Result::Editing;
}

}  // namespace editset
