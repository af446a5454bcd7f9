/*
 * Draws bar charts and scattergrams as SVG text. Both kinds first choose round ticks and derive
 * the plot area from the widths of their labels, then write title, axes and data through one
 * SvgWriter, with a Scale turning values into page positions. For bars the layout is worked out in
 * full before anything is written, because the page height depends on it. SVG paints in document
 * order, so grid lines are written before the bars and points that should cover them.
 */
#include "common/chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "common/format.h"
#include "common/svg.h"
#include "platform/files/cp437.h"

namespace common {
namespace {

constexpr double kWidth = 640;  // user units; 0.25 mm each
constexpr double kWidthMm = 160;
constexpr double kPlotTop = 64;
constexpr double kTickFont = 10;
// Indices into the palette of paletteColour: black, dark grey, light grey and dark red.
constexpr int kText = 0, kAxis = 8, kGrid = 7, kLine = 4;

// Texts are measured and joined in code page 437, where a byte is a character, and converted on
// their way into the SVG; textWidth would overestimate UTF-8.
std::string utf8(std::string_view cp437) { return platform::cp437ToUtf8(cp437); }

// A generous guess of how wide a text is in a sans-serif face: every
// character as wide as an average capital.
double textWidth(std::string_view cp437, double font) { return 0.62 * font * static_cast<double>(cp437.size()); }

struct Area {
    double left = 0, top = kPlotTop, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

// Maps tick values onto a stretch of the page; p1 may lie above p0.
struct Scale {
    double v0 = 0, v1 = 1, p0 = 0, p1 = 1;
    // Needs v0 != v1, which holds for Ticks with a positive step and at least two values. With 0
    // to 50 on a plot from 304 up to 64, the value 25 lands at 184.
    double at(double v) const { return p0 + (v - v0) / (v1 - v0) * (p1 - p0); }
};

Scale scaleOf(const Ticks& t, double p0, double p1) { return {t.first(), t.last(), p0, p1}; }

SvgWriter& text(SvgWriter& w, double x, double y, double font, std::string_view anchor, std::string_view cp437) {
    w.start("text").attr("x", x).attr("y", y).attr("font-size", font);
    // An anchor of "start" is the SVG default, so the attribute is left out.
    if (anchor != "start") w.attr("text-anchor", anchor);
    return w.text(utf8(cp437)).end();
}

// Rotated about its own anchor, reading upward at the given angle.
void rotatedText(SvgWriter& w, double x, double y, double font, double angle, std::string_view anchor,
                 std::string_view cp437) {
    w.start("text").attr("x", x).attr("y", y).attr("font-size", font).attr("text-anchor", anchor);
    w.attr("transform", "rotate(" + svgNumber(angle) + " " + svgNumber(x) + " " + svgNumber(y) + ")");
    w.text(utf8(cp437)).end();
}

void line(SvgWriter& w, double x1, double y1, double x2, double y2, int colour, double width = 1) {
    w.start("line").attr("x1", x1).attr("y1", y1).attr("x2", x2).attr("y2", y2);
    w.attr("stroke", paletteColour(colour)).attr("stroke-width", width).end();
}

void title(SvgWriter& w, const ChartTitle& t) {
    w.start("g").attr("class", "title").attr("fill", paletteColour(kText));
    w.start("text").attr("x", 16).attr("y", 24).attr("font-size", 14).attr("font-weight", "bold");
    w.text(utf8(t.heading)).end();
    // Runs of blanks collapse in SVG text: the parts are set apart by a dot.
    const std::string dot = " \xFA ";
    std::string sub = "File: " + t.file;
    if (!t.weight.empty()) sub += dot + "Weighted by " + t.weight;
    for (const std::string& note : t.notes) sub += dot + note;
    text(w, 16, 42, 10, "start", sub);
    w.end();
}

double widestTick(const Ticks& t) {
    double widest = 0;
    for (int i = 0; i < t.count; ++i) widest = std::max(widest, textWidth(tickLabel(t, i), kTickFont));
    return widest;
}

// The left margin that holds the tick labels and the axis title; labels of
// absurd length may reach past the page rather than squeeze the plot away.
double leftMargin(const Ticks& t) { return std::clamp(32 + widestTick(t), 64.0, 200.0); }

// Ticks up the left side with a grid line across the plot at each.
void verticalAxis(SvgWriter& w, const Ticks& t, const Area& a, std::string_view name) {
    // SVG's y grows downward, so the first tick goes to the bottom of the plot and the last to the
    // top.
    const Scale s = scaleOf(t, a.bottom(), a.top);
    w.start("g").attr("class", "y-axis").attr("fill", paletteColour(kText));
    for (int i = 0; i < t.count; ++i) {
        const double y = s.at(t.value(i));
        line(w, a.left, y, a.right(), y, i == 0 ? kAxis : kGrid, i == 0 ? 1 : 0.5);
        w.start("text").attr("class", "tick").attr("x", a.left - 6).attr("y", y).attr("dy", "0.35em");
        w.attr("font-size", kTickFont).attr("text-anchor", "end").text(tickLabel(t, i)).end();
    }
    line(w, a.left, a.top, a.left, a.bottom(), kAxis);
    // The title stands 24 left of the plot plus the widest label; when leftMargin is not clamped,
    // its baseline is therefore 8 from the page's edge.
    rotatedText(w, a.left - 24 - widestTick(t), a.top + a.height / 2, 11, -90, "middle", name);
    w.end();
}

// Ticks along the bottom with a grid line up the plot at each.
void horizontalAxis(SvgWriter& w, const Ticks& t, const Area& a, std::string_view name) {
    const Scale s = scaleOf(t, a.left, a.right());
    w.start("g").attr("class", "x-axis").attr("fill", paletteColour(kText));
    for (int i = 0; i < t.count; ++i) {
        const double x = s.at(t.value(i));
        line(w, x, a.top, x, a.bottom(), i == 0 ? kAxis : kGrid, i == 0 ? 1 : 0.5);
        w.start("text").attr("class", "tick").attr("x", x).attr("y", a.bottom() + 16);
        w.attr("font-size", kTickFont).attr("text-anchor", "middle").text(tickLabel(t, i)).end();
    }
    line(w, a.left, a.bottom(), a.right(), a.bottom(), kAxis);
    text(w, a.left + a.width / 2, a.bottom() + 36, 11, "middle", name);
    w.end();
}

}  // namespace

std::string_view paletteColour(int c) {
    static constexpr std::array<std::string_view, 16> kPalette = {
        "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
        "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};
    // The second mod brings negative numbers into range: -1 gives -1 + 16 = 15, white.
    return kPalette[static_cast<std::size_t>(((c % 16) + 16) % 16)];
}

namespace {

// Three ticks from lo to hi, for ranges too wide or too narrow for round
// steps to be represented.
Ticks spanTicks(double lo, double hi) {
    // Halving before subtracting keeps the span of two huge values finite. From 2 to 6 the step is
    // 2 and firstIndex 1, so the ticks are 2, 4 and 6; firstIndex need not be whole here. When no
    // usable step comes out, two ticks one apart start at the floor of lo.
    const double step = hi / 2 - lo / 2;
    if (!(step > 0) || !std::isfinite(step)) return {std::floor(lo), 1, 2, 0};
    return {lo / step, step, 3, 0};
}

}  // namespace

// Takes the smallest round step that covers the range in few enough steps. For 0 to 47 and 6
// steps, raw is 7.83 and mag 1; 1, 2 and 5 are too small, and 10 gives the ticks 0 to 50 in 5
// steps.
Ticks roundTicks(double lo, double hi, int most, bool whole) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) lo = 0, hi = 1;
    if (lo > hi) std::swap(lo, hi);
    if (most < 1) most = 1;
    if (lo == hi) {
        // The range must have a width before a step can be derived: 5 becomes 4 to 6, and a
        // million becomes 999000 to 1001000, so that large values are spread in proportion.
        const double d = std::max(1.0, std::fabs(lo) * 1e-3);
        lo -= d;
        hi += d;
    }
    // Divided first, so that the span of two huge values cannot overflow.
    double raw = hi / most - lo / most;
    // With raw at least 1, mag is at least 1 too, and the steps tried are whole numbers.
    if (whole) raw = std::max(raw, 1.0);
    if (!(raw > 0) || !std::isfinite(raw)) return spanTicks(lo, hi);
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    Ticks t;
    // Rounding both ends outward can cost an extra step, so a step that is large enough may still
    // need too many. From -1 to 11 with 6 allowed, a step of 2 runs from -2 to 12 in 7 steps; 5 is
    // tried next and takes 4. The entries 10 and 20 serve when 5 is not enough.
    for (double m : {1.0, 2.0, 5.0, 10.0, 20.0}) {
        t.step = m * mag;
        if (t.step < raw * (1 - 1e-12)) continue;
        // The slack of 1e-9 keeps a bound that already is a tick from gaining another step through
        // rounding: 0.3 / 0.1 comes out just under 3 and would be floored to 2.
        t.firstIndex = std::floor(lo / t.step + 1e-9);
        const double lastIndex = std::ceil(hi / t.step - 1e-9);
        // At least one step, hence two ticks, so that scaleOf gets a range of nonzero width.
        t.count = static_cast<int>(std::max(1.0, lastIndex - t.firstIndex)) + 1;
        if (t.count - 1 <= most) break;
    }
    // Near the limits of a double the power of ten or the outer ticks can overflow or underflow;
    // such ranges get the plain division instead.
    if (!std::isfinite(t.last()) || !std::isfinite(t.first()) || !(t.step > 0)) return spanTicks(lo, hi);
    // A step of 0.05 has a logarithm of -1.3, floored to -2, and gets 2 decimals; a step of 20
    // gives -1 and is raised to 0. The slack keeps an exact power of ten, such as 0.001, from
    // getting one decimal too many.
    t.decimals = static_cast<int>(std::clamp(-std::floor(std::log10(t.step) + 1e-9), 0.0, 20.0));
    return t;
}

std::string tickLabel(const Ticks& t, int i) { return fixed(t.value(i), 0, t.decimals); }

namespace {

// How the lines above the bars are written: across when they fit the bar's
// room at a readable size, else turned upright in one line.
struct AboveText {
    bool upright = false;
    double font = 10;
    double extent = 0;  // how far above the bar they reach
};

// One style serves the whole chart, set by its longest line and the most lines over a bar. With a
// room of 20, four characters allow a font of 19 / 2.48 = 7.7 and go across; eight allow only 3.8,
// so the texts turn upright at size 10.
AboveText aboveText(const BarChart& c, double room) {
    std::size_t chars = 0, lines = 0, joined = 0;
    for (const Category& cat : c.categories)
        for (const Bar& b : cat.bars) {
            std::size_t all = 0;
            for (const std::string& s : b.above) {
                chars = std::max(chars, s.size());
                all += s.size() + 1;
            }
            lines = std::max(lines, b.above.size());
            joined = std::max(joined, all);
        }
    AboveText a;
    if (lines == 0) return a;
    // When the lines are all empty, chars is 0 and the division by zero gives infinity for a
    // positive room; the minimum then leaves the font at 10.
    a.font = std::min(10.0, room * 0.95 / (0.62 * static_cast<double>(chars)));
    if (a.font >= 6.5) {
        a.extent = static_cast<double>(lines) * a.font * 1.15 + 3;
        return a;
    }
    a.upright = true;
    // Upright text needs room across the bar only for its height, so the font follows the room
    // directly and not the length of the text.
    a.font = std::clamp(room * 0.9, 5.0, 10.0);
    a.extent = textWidth(std::string(joined, 'x'), a.font) + 3;
    return a;
}

// Where everything of a bar chart goes.
struct BarLayout {
    Area plot;
    double slot = 0;      // room of one category
    std::size_t bars = 1;  // the most bars in a category
    AboveText above;
    Ticks ticks;
    bool slanted = false;  // category labels turned by 45 degrees
    // How far the labels reach below the plot; categoryAxis puts the axis title 18 lower.
    double labelsExtent = 0;
    double height = 0;
};

double legendWidth(const BarChart& c) {
    if (c.legend.empty()) return 0;
    double widest = textWidth(c.legendHeading, 10);
    for (const LegendEntry& e : c.legend) widest = std::max(widest, 16 + textWidth(e.label, 10));
    // The 24 holds the gap of 20 that legend leaves beside the plot and 4 at the page's edge; the
    // 16 above is the colour square with its gap.
    return 24 + widest;
}

std::string categoryText(const Category& cat) { return cat.label.empty() ? cat.code : cat.code + "  " + cat.label; }

void placeCategoryLabels(const BarChart& c, BarLayout& l) {
    double widest = 0;
    for (const Category& cat : c.categories)
        widest = std::max({widest, textWidth(cat.code, 10), textWidth(cat.label, 10)});
    // Code and label stand on separate lines when flat, so each must fit by itself. A slot of 55
    // allows 52.25: eight characters (49.6) lie flat, nine (55.8) slant the labels of all
    // categories.
    l.slanted = widest > l.slot * 0.95;
    if (!l.slanted) {
        l.labelsExtent = 34;
        return;
    }
    double slantWidest = 0;
    for (const Category& cat : c.categories) slantWidest = std::max(slantWidest, textWidth(categoryText(cat), 10));
    // Slanted, code and label share one line, and text at 45 degrees reaches down by about 0.71 of
    // its length.
    l.labelsExtent = 16 + slantWidest * 0.71;
}

BarLayout layOut(const BarChart& c) {
    BarLayout l;
    for (const Category& cat : c.categories) l.bars = std::max(l.bars, cat.bars.size());
    double top = 0;
    for (const Category& cat : c.categories)
        for (const Bar& b : cat.bars) top = std::max(top, b.value);
    l.plot.height = 240;
    const std::size_t n = std::max<std::size_t>(1, c.categories.size());
    // Twice: the tick labels set the left margin, which sets the room above
    // each bar, which sets the ticks.
    double left = 64;
    for (int pass = 0; pass < 2; ++pass) {
        l.plot.left = left;
        l.plot.width = kWidth - left - 20 - legendWidth(c);
        l.slot = l.plot.width / static_cast<double>(n);
        const double room = c.touching || l.bars == 1 ? l.slot * (c.touching ? 0.95 : 0.8) : l.slot * 0.8 / l.bars;
        l.above = aboveText(c, room);
        // The cap at 60 percent keeps the divisor below at no less than 40 percent of the plot's
        // height, however long the texts are.
        const double extent = std::min(l.above.extent, l.plot.height * 0.6);
        // Stretches the axis so that the highest bar leaves room for its text. With a top of 50
        // and an extent of 60 on a height of 240, the axis must reach 50 * 240 / 180 = 66.7.
        // Without a positive value it runs to 1, so the ticks still have a range.
        const double need = top > 0 ? top * l.plot.height / (l.plot.height - extent) : 1;
        l.ticks = roundTicks(0, need, 6, c.wholeValues);
        left = leftMargin(l.ticks);
    }
    // Must follow the passes, since the choice to slant depends on the final slot width.
    placeCategoryLabels(c, l);
    l.height = l.plot.bottom() + l.labelsExtent + 30;
    return l;
}

// The left edge and width of bar j of a category starting at x.
std::pair<double, double> barPlace(const BarChart& c, const BarLayout& l, double x, std::size_t j, std::size_t n) {
    // Touching bars ignore j and n and fill the slot but for half a unit at each side.
    if (c.touching) return {x + 0.5, l.slot - 1};
    if (n <= 1) return {x + l.slot * 0.2, l.slot * 0.6};
    // Several bars share the middle 80 percent of the slot. In a slot of 100, two bars get 40 each
    // less a gap of 1: they start at 10.5 and 50.5 and are 39 wide.
    const double w = l.slot * 0.8 / static_cast<double>(n);
    const double gap = std::min(1.0, w * 0.1);
    return {x + l.slot * 0.1 + static_cast<double>(j) * w + gap / 2, w - gap};
}

void aboveBar(SvgWriter& w, const BarLayout& l, const Bar& b, double cx, double y) {
    if (b.above.empty()) return;
    if (l.above.upright) {
        // Read upward, so the line nearest the bar comes first.
        std::string joined;
        for (auto it = b.above.rbegin(); it != b.above.rend(); ++it) joined += (joined.empty() ? "" : " ") + *it;
        // Turned by -90 degrees, the letters rise to the left of their baseline; moving it right
        // by 0.35 of the font centres them on the bar.
        rotatedText(w, cx + l.above.font * 0.35, y - 3, l.above.font, -90, "start", joined);
        return;
    }
    // The last line sits 3 above the bar and the earlier ones climb by 1.15 fonts each, the same
    // measures from which aboveText reckons the extent.
    double at = y - 3;
    for (auto it = b.above.rbegin(); it != b.above.rend(); ++it, at -= l.above.font * 1.15)
        text(w, cx, at, l.above.font, "middle", *it);
}

void bars(SvgWriter& w, const BarChart& c, const BarLayout& l) {
    const Scale s = scaleOf(l.ticks, l.plot.bottom(), l.plot.top);
    w.start("g").attr("class", "bars");
    for (std::size_t i = 0; i < c.categories.size(); ++i) {
        const Category& cat = c.categories[i];
        for (std::size_t j = 0; j < cat.bars.size(); ++j) {
            const Bar& b = cat.bars[j];
            const auto [x, width] = barPlace(c, l, l.plot.left + static_cast<double>(i) * l.slot, j, cat.bars.size());
            // A negative value is drawn as 0, since the axis starts there and a rect may not have
            // a negative height.
            const double y = s.at(std::max(0.0, b.value));
            w.start("rect").attr("x", x).attr("y", y).attr("width", width).attr("height", l.plot.bottom() - y);
            w.attr("fill", paletteColour(b.colour)).element("title", utf8(b.tooltip)).end();
        }
    }
    w.end();
    // The texts go into a second group after all the bars, so that a neighbouring bar cannot cover
    // a text wider than its own bar.
    w.start("g").attr("class", "counts").attr("fill", paletteColour(kText));
    for (std::size_t i = 0; i < c.categories.size(); ++i) {
        const Category& cat = c.categories[i];
        for (std::size_t j = 0; j < cat.bars.size(); ++j) {
            const auto [x, width] = barPlace(c, l, l.plot.left + static_cast<double>(i) * l.slot, j, cat.bars.size());
            aboveBar(w, l, cat.bars[j], x + width / 2, s.at(std::max(0.0, cat.bars[j].value)));
        }
    }
    w.end();
}

void categoryAxis(SvgWriter& w, const BarChart& c, const BarLayout& l) {
    w.start("g").attr("class", "categories").attr("fill", paletteColour(kText));
    const double y = l.plot.bottom();
    for (std::size_t i = 0; i < c.categories.size(); ++i) {
        const Category& cat = c.categories[i];
        const double cx = l.plot.left + (static_cast<double>(i) + 0.5) * l.slot;
        if (l.slanted) {
            // Anchored at its end, the slanted text finishes under the middle of the category and
            // runs down to the left.
            rotatedText(w, cx + 3, y + 12, 10, -45, "end", categoryText(cat));
        } else {
            text(w, cx, y + 14, 10, "middle", cat.code);
            if (!cat.label.empty()) text(w, cx, y + 27, 10, "middle", cat.label);
        }
    }
    text(w, l.plot.left + l.plot.width / 2, y + l.labelsExtent + 18, 11, "middle", c.categoryAxis);
    w.end();
}

void legend(SvgWriter& w, const BarChart& c, const BarLayout& l) {
    if (c.legend.empty()) return;
    const double x = l.plot.right() + 20;
    double y = l.plot.top + 10;
    w.start("g").attr("class", "legend").attr("fill", paletteColour(kText));
    text(w, x, y, 10, "start", c.legendHeading);
    for (const LegendEntry& e : c.legend) {
        y += 16;
        // A square of 10 that reaches from 9 above the text's baseline to 1 below it.
        w.start("path").attr("d", "M" + svgNumber(x) + " " + svgNumber(y - 9) + "h10v10h-10z");
        w.attr("fill", paletteColour(e.colour)).end();
        text(w, x + 16, y, 10, "start", e.label);
    }
    w.end();
}

}  // namespace

std::string barChartSvg(const BarChart& c) {
    const BarLayout l = layOut(c);
    SvgWriter w(kWidth, l.height, kWidthMm, utf8(c.title.document));
    title(w, c.title);
    verticalAxis(w, l.ticks, l.plot, c.valueAxis);
    bars(w, c, l);
    categoryAxis(w, c, l);
    legend(w, c, l);
    return w.finish();
}

namespace {

// The part of the line through the two points that lies inside the box
// [x0, x1] x [y0, y1]; false when none does.
bool clip(Line& seg, double x0, double x1, double y0, double y1) {
    const double dx = seg.x2 - seg.x1, dy = seg.y2 - seg.y1;
    if (dx == 0 && dy == 0) return false;
    // Starting from infinite bounds extends the line beyond its two points in both directions.
    double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {seg.x1 - x0, x1 - seg.x1, seg.y1 - y0, y1 - seg.y1};
    for (int k = 0; k < 4; ++k) {
        // The line runs parallel to this side: it either lies outside it for good or is not
        // limited by it.
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        // A negative p means that the line enters across this side as t grows, so it raises the
        // lower bound; a positive one means that it leaves.
        if (p[k] < 0) lo = std::max(lo, t);
        else hi = std::min(hi, t);
    }
    // Written as a negation so that NaN fails too; a line that merely touches a corner has lo ==
    // hi and is dropped.
    if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi)) return false;
    // The copy is needed because seg.x1 and seg.y1 are overwritten before the second point is
    // derived from them.
    const Line whole = seg;
    seg.x1 = whole.x1 + lo * dx;
    seg.y1 = whole.y1 + lo * dy;
    seg.x2 = whole.x1 + hi * dx;
    seg.y2 = whole.y1 + hi * dy;
    return true;
}

// Round ticks a little beyond the values, so that no point sits on the frame.
Ticks paddedTicks(double lo, double hi) {
    if (lo > hi) std::swap(lo, hi);
    // Adds 4 percent of the span at each end: 0 to 100 becomes -4 to 104, for which roundTicks
    // gives -50 to 150. Equal bounds get no padding here but are widened by roundTicks.
    const double pad = (hi / 2 - lo / 2) * 0.08;
    return roundTicks(lo - pad, hi + pad);
}

}  // namespace

std::string scatterSvg(const Scatter& c) {
    const Ticks xt = paddedTicks(c.xMin, c.xMax);
    const Ticks yt = paddedTicks(c.yMin, c.yMax);
    Area a;
    // The y ticks come first because their labels set the left margin, and with it the plot's
    // width.
    a.left = leftMargin(yt);
    a.width = kWidth - a.left - 24;
    a.height = 300;
    SvgWriter w(kWidth, a.bottom() + 50, kWidthMm, utf8(c.title.document));
    title(w, c.title);
    verticalAxis(w, yt, a, c.yAxis);
    horizontalAxis(w, xt, a, c.xAxis);
    const Scale sx = scaleOf(xt, a.left, a.right()), sy = scaleOf(yt, a.bottom(), a.top);
    w.start("g").attr("class", "points").attr("fill", paletteColour(1)).attr("fill-opacity", 0.75);
    // Points are not clipped, so the ranges in c must cover them for the circles to stay inside
    // the plot.
    for (const Point& p : c.points) {
        w.start("circle").attr("cx", sx.at(p.x)).attr("cy", sy.at(p.y)).attr("r", 3);
        w.element("title", utf8(p.tooltip)).end();
    }
    w.end();
    if (c.line) {
        Line seg = *c.line;
        // Clipped in data units against the outermost ticks, so the line spans the whole plot and
        // not just the range of the points. If no part lies inside, nothing is drawn.
        if (clip(seg, xt.first(), xt.last(), yt.first(), yt.last())) {
            w.start("line").attr("class", "regression");
            w.attr("x1", sx.at(seg.x1)).attr("y1", sy.at(seg.y1)).attr("x2", sx.at(seg.x2)).attr("y2", sy.at(seg.y2));
            w.attr("stroke", paletteColour(kLine)).attr("stroke-width", 1.5);
            w.element("title", utf8(seg.tooltip)).end();
        }
    }
    return w.finish();
}

}  // namespace common
