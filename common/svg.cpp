/*
 * Builds an indented SVG document in one growing string. start pushes a tag and leaves its start
 * tag unfinished, so attributes can still be appended; a child, text or end then decides how it
 * closes. The stack of open tags sets the indentation and supplies the names for the end tags.
 * Attribute values and text go through the escaper, and numbers through a two-decimal formatter,
 * while tag and attribute names are written as given.
 */
#include "common/svg.h"

#include <charconv>
#include <cmath>

#include "platform/files/cp437.h"

namespace common {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The characters XML 1.0 allows in a document.
bool xmlChar(char32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

}  // namespace

std::string xmlEscape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t from = i;
        // Moves i past the character it read, which also gives the length of the slice copied
        // below.
        const char32_t c = platform::decodeUtf8(s, i);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                // An invalid byte decodes as U+FFFD too: it is replaced, not copied.
                if (!xmlChar(c) || c == 0xFFFD) out += kReplacement;
                else out.append(s.substr(from, i - from));
        }
    }
    return out;
}

std::string svgNumber(double v) {
    if (!std::isfinite(v)) return "0";
    // Rounding before the zero test catches small negatives: -0.004 becomes -0, which equals 0 and
    // returns early without its sign.
    const double r = std::round(v * 100) / 100;
    if (r == 0) return "0";
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 2);
    std::string s(buf, res.ptr);
    while (s.back() == '0') s.pop_back();
    // The point stops the loop above, so 100.00 becomes "100." and then "100", never "1".
    if (s.back() == '.') s.pop_back();
    return s;
}

SvgWriter::SvgWriter(double width, double height, double widthMm, std::string_view title) {
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    start("svg");
    attr("xmlns", "http://www.w3.org/2000/svg");
    attr("version", "1.1");
    attr("width", svgNumber(widthMm) + "mm");
    attr("height", svgNumber(widthMm * height / width) + "mm");
    attr("viewBox", "0 0 " + svgNumber(width) + " " + svgNumber(height));
    attr("font-family", "sans-serif");
    element("title", title);
}

void SvgWriter::newLine() {
    out_ += '\n';
    // Depth is the stack size, so start calls this before its push and end after its pop; both
    // tags of an element then line up.
    out_.append(2 * open_.size(), ' ');
}

void SvgWriter::closeStartTag() {
    if (!inStartTag_) return;
    out_ += '>';
    inStartTag_ = false;
}

SvgWriter& SvgWriter::start(std::string_view tag) {
    closeStartTag();
    if (!open_.empty()) newLine();
    out_ += '<';
    out_ += tag;
    open_.emplace_back(tag);
    inStartTag_ = true;
    hasText_ = false;
    return *this;
}

SvgWriter& SvgWriter::attr(std::string_view name, std::string_view value) {
    // Once content has closed the start tag, a late attribute is dropped silently.
    if (!inStartTag_) return *this;
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_ += xmlEscape(value);
    out_ += '"';
    return *this;
}

SvgWriter& SvgWriter::attr(std::string_view name, double value) { return attr(name, svgNumber(value)); }

SvgWriter& SvgWriter::text(std::string_view utf8) {
    if (open_.empty()) return *this;
    closeStartTag();
    out_ += xmlEscape(utf8);
    // Set for empty text too, so such an element ends as <tag></tag>, not <tag/>.
    hasText_ = true;
    return *this;
}

SvgWriter& SvgWriter::end() {
    if (open_.empty()) return *this;
    const std::string tag = std::move(open_.back());
    open_.pop_back();
    if (inStartTag_) {
        out_ += "/>";
        inStartTag_ = false;
    } else {
        if (!hasText_) newLine();
        out_ += "</" + tag + ">";
    }
    // The flag now speaks for the parent, whose end tag goes on its own line after a child.
    hasText_ = false;
    return *this;
}

SvgWriter& SvgWriter::element(std::string_view tag, std::string_view utf8) { return start(tag).text(utf8).end(); }

std::string SvgWriter::finish() {
    while (!open_.empty()) end();
    out_ += '\n';
    // Moves the buffer out, so this must be the last call on the writer.
    return std::move(out_);
}

}  // namespace common
