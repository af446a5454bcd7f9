// A small writer of SVG 1.1 documents: elements and attributes written as
// they come, every text XML-escaped, numbers in a short fixed form. It knows
// nothing of charts; chart.h draws with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace common {

// UTF-8 text escaped for XML character data and attribute values (& < > "
// '). Characters XML 1.0 does not allow (control characters other than tab,
// LF and CR, invalid UTF-8) become U+FFFD, so the document stays well formed.
std::string xmlEscape(std::string_view utf8);

// A coordinate or length: at most two decimals, no trailing zeros, never
// "-0"; a value that is not finite is written as 0.
std::string svgNumber(double v);

class SvgWriter {
public:
    // A document width x height user units large, shown widthMm millimetres
    // wide (the height in proportion). title is the document's own title.
    SvgWriter(double width, double height, double widthMm, std::string_view title);

    // <tag ...: attributes follow until content or the end.
    SvgWriter& start(std::string_view tag);
    SvgWriter& attr(std::string_view name, std::string_view value);
    SvgWriter& attr(std::string_view name, const char* value) { return attr(name, std::string_view(value)); }
    SvgWriter& attr(std::string_view name, double value);
    // Escaped character data inside the open element.
    SvgWriter& text(std::string_view utf8);
    // Closes the innermost open element.
    SvgWriter& end();
    // An element with text and nothing else: <tag>text</tag>.
    SvgWriter& element(std::string_view tag, std::string_view utf8);

    // Closes every open element and gives the whole document.
    std::string finish();

private:
    void closeStartTag();
    void newLine();

    std::string out_;
    std::vector<std::string> open_;
    bool inStartTag_ = false;
    bool hasText_ = false;  // the innermost element holds text: its end stays on its line
};

}  // namespace common
