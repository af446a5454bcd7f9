// The numeric field editor: the keys of the old line editor as a state
// machine over a text and a cursor, apart from the screen.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace editset {

// Bounds of a number question: given in either order, shown in a field as
// wide as the longer of the two.
struct NumberBounds {
    int min, max;
    std::size_t width;
};
NumberBounds numberBounds(int a, int b);

// An integer: an optional minus and at least one digit; the empty answer is 0.
std::optional<int> parseNumber(std::string_view text);
// The value when it is an integer within the bounds.
std::optional<int> acceptNumber(std::string_view text, const NumberBounds& b);
// The text a field starts with: empty for 0.
std::string fieldText(int value);

// Control keys of the editor (the old keyboard's control letters).
namespace ctl {
constexpr int D = 4, G = 7, Q = 17, S = 19, V = 22;
}

class FieldEditor {
public:
    enum class Result { Editing, Entered };

    // insertMode is shared by the fields of one menu command.
    FieldEditor(std::string start, std::size_t width, bool& insertMode);

    Result key(int k);

    const std::string& text() const { return text_; }
    std::size_t cursor() const { return pos_; }
    // Columns the field takes on the screen (a start text longer than the
    // width is shown whole, never cut).
    std::size_t columns() const { return width_; }

private:
    static bool allowed(int k) { return (k >= '0' && k <= '9') || k == '-'; }
    void type(char c);

    std::string start_;
    std::string text_;
    std::size_t width_;
    std::size_t pos_ = 0;
    bool& insert_;
    bool quickPrefix_ = false;  // Ctrl-Q waits for its second key
};

}  // namespace editset
