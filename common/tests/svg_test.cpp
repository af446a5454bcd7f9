// The SVG writer and the charts drawn with it: escaping that keeps every
// document well formed, short numbers, round ticks, and charts that stay
// whole for data with nothing, or next to nothing, to show.
#include "common/svg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/chart.h"

namespace {

TEST(XmlEscape, MarkupCharactersAndWhatXmlForbids) {
    // Existing entities are not recognised: the ampersand of "&amp;" is escaped again, so a reader
    // gets back the literal text. A lead byte with nothing after it, as in the last case, yields
    // one replacement character.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Male", "Male"},
        {"<one> & \"two\" 'three'", "&lt;one&gt; &amp; &quot;two&quot; &apos;three&apos;"},
        {"&amp;", "&amp;amp;"},
        {"Caf\xC3\xA9 \xE2\x96\x80", "Caf\xC3\xA9 \xE2\x96\x80"},  // valid UTF-8 is kept
        {"bell\x07", "bell\xEF\xBF\xBD"},                           // no control character but tab, LF, CR
        {"tab\tlf\ncr\r", "tab\tlf\ncr\r"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
        {"cut \xC3", "cut \xEF\xBF\xBD"},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(common::xmlEscape(text), want) << text;
}

TEST(SvgNumber, TwoDecimalsAtMostAndNeverMinusZero) {
    // The cases cover each way out: zero after rounding, both trailing zeros and the point removed
    // (12.00 to 12), one zero removed (12.50 to 12.5), and values that are not finite. 1.005e3
    // shows that no exponent is written.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"},        {-0.0, "0"},      {-0.004, "0"},     {12, "12"},        {12.5, "12.5"},
        {1.005e3, "1005"}, {2.0 / 3, "0.67"}, {-3.25, "-3.25"}, {604.7, "604.7"},
        {std::numeric_limits<double>::infinity(), "0"}, {std::nan(""), "0"},
    };
    for (const auto& [v, want] : cases) EXPECT_EQ(common::svgNumber(v), want) << v;
}

TEST(SvgWriter, NestsEscapesAndClosesEveryElement) {
    // 320 of 640 units at 160 mm wide makes the height 160 * 320 / 640 = 80 mm.
    common::SvgWriter w(640, 320, 160, "T & <t>");
    // The group is left open on purpose: finish has to close it and then the root.
    w.start("g").attr("class", "a\"b");
    // element closes its own title, so the final end closes the rect. The rect held a child and no
    // text of its own, so its end tag stands on a separate line.
    w.start("rect").attr("x", 1.5).element("title", "x < y").end();
    // An element without content closes itself, and the negative zero loses its sign.
    w.start("line").attr("x1", -0.0).end();
    const std::string doc = w.finish();
    EXPECT_EQ(doc,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"160mm\" height=\"80mm\" "
              "viewBox=\"0 0 640 320\" font-family=\"sans-serif\">\n"
              "  <title>T &amp; &lt;t&gt;</title>\n"
              "  <g class=\"a&quot;b\">\n"
              "    <rect x=\"1.5\">\n"
              "      <title>x &lt; y</title>\n"
              "    </rect>\n"
              "    <line x1=\"0\"/>\n"
              "  </g>\n"
              "</svg>\n");
}

TEST(RoundTicks, StepsOfOneTwoOrFiveCoveringTheRange) {
    struct Case {
        double lo, hi;
        bool whole;
        double first, step, last;
        int decimals;
    };
    // For 0..37 a step of 5 would need nine ticks, over the limit of seven checked below, so the
    // step is 10 and the last tick 40. The same 0..3 range appears twice to show that only the
    // whole flag turns the step of 0.5 into 1.
    const std::vector<Case> cases = {
        {0, 37, true, 0, 10, 40, 0},
        {0, 3, true, 0, 1, 3, 0},  // counts never get half steps
        {0, 3, false, 0, 0.5, 3, 1},
        {0.84, 5.16, false, 0, 1, 6, 0},
        {-2.5, 7.3, false, -4, 2, 8, 0},
        {5, 5, false, 4, 0.5, 6, 1},  // one value gets a range around it
        {0, 0, true, -1, 1, 1, 0},
        {0, 0.013, false, 0, 0.005, 0.015, 3},
        {0, 100, false, 0, 20, 100, 0},
        {1e6, 1e6 + 10, false, 1e6, 2, 1e6 + 10, 0},
    };
    for (const Case& c : cases) {
        const common::Ticks t = common::roundTicks(c.lo, c.hi, 6, c.whole);
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        EXPECT_DOUBLE_EQ(t.first(), c.first);
        EXPECT_DOUBLE_EQ(t.step, c.step);
        // The absolute term keeps the tolerance above zero even for a last tick of 0.
        EXPECT_NEAR(t.last(), c.last, 1e-9 * std::fabs(c.last) + 1e-12);
        EXPECT_LE(t.count, 7);
        EXPECT_EQ(t.decimals, c.decimals);
    }
    // Index 3 counts from the first tick: 0, 0.005, 0.010, 0.015.
    EXPECT_EQ(common::tickLabel(common::roundTicks(0, 0.013), 3), "0.015");
}

TEST(RoundTicks, ExtremeValuesStayFinite) {
    const double big = std::numeric_limits<double>::max();
    // The width of -big..big overflows a double, 0..1e-320 is a subnormal range, and the last two
    // pairs are not usable ranges at all. Each must still give finite ticks that increase.
    for (auto [lo, hi] : std::vector<std::pair<double, double>>{
             {-big, big}, {0, big}, {1e-300, 2e-300}, {0, 1e-320}, {std::nan(""), 1}, {-INFINITY, INFINITY}}) {
        const common::Ticks t = common::roundTicks(lo, hi);
        EXPECT_TRUE(std::isfinite(t.first()) && std::isfinite(t.last()) && t.last() > t.first()) << lo << " " << hi;
        EXPECT_GE(t.count, 2);
        EXPECT_LE(t.count, 7);
    }
}

// Searches the whole document, labels and tooltips included, so test data must avoid words
// containing "nan" or "inf", such as "info".
bool wellFormedNumbers(const std::string& svg) {
    return svg.find("nan") == std::string::npos && svg.find("inf") == std::string::npos;
}

// Matches plain text, so "<rect" finds the start tags whatever their attributes; end tags begin
// with "</" and are not counted.
std::size_t count(const std::string& svg, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
    return n;
}

TEST(BarChartSvg, NothingToShowStillMakesAWholeChart) {
    common::BarChart none;
    none.title.heading = "Nothing";
    const std::string empty = common::barChartSvg(none);
    EXPECT_TRUE(wellFormedNumbers(empty));
    // With no bars there may be no rect at all, so a background or frame drawn as one would fail
    // here.
    EXPECT_EQ(count(empty, "<rect"), 0u);
    // The closing tag and its newline are seven characters; ending in them shows that the document
    // was finished.
    EXPECT_EQ(empty.substr(empty.size() - 7), "</svg>\n");
    // Every bar 0: an axis from 0 to 1, the bars without height.
    common::BarChart zeros;
    // One bar is filled in and the other default-constructed; both have to be drawn with zero
    // height, which makes the two matches below.
    zeros.categories = {{"1", "", {common::Bar{0, 1, {"0"}, "0 cases"}}}, {"2", "", {common::Bar{}}}};
    const std::string flat = common::barChartSvg(zeros);
    EXPECT_TRUE(wellFormedNumbers(flat));
    EXPECT_EQ(count(flat, "height=\"0\""), 2u);
    EXPECT_NE(flat.find(">1</text>"), std::string::npos);
}

TEST(BarChartSvg, TitleNamesTheFileAndTheWeightVariable) {
    common::BarChart c;
    // Byte 0x82 is an e with acute accent in code page 437. It is expected as the UTF-8 pair C3
    // A9, so the title must be converted before it is escaped; taken as UTF-8 it would be invalid
    // and become U+FFFD.
    c.title = {"Bar chart of V", "Caf\x82 <V>", "R&D.TXT", "WT", {"Valid cases 3"}};
    const std::string svg = common::barChartSvg(c);
    EXPECT_NE(svg.find(">Caf\xC3\xA9 &lt;V&gt;</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">File: R&amp;D.TXT \xC2\xB7 Weighted by WT \xC2\xB7 Valid cases 3</text>"), std::string::npos);
    // An empty weight name must remove its whole part of the line, not leave the words without a
    // name.
    c.title.weight.clear();
    EXPECT_EQ(common::barChartSvg(c).find("Weighted"), std::string::npos);
}

TEST(ScatterSvg, RegressionLineOnlyWhereItCrossesThePlot) {
    struct Case {
        common::Line line;
        bool drawn;
    };
    // The plot is the square 0..10 on both axes. The upright line has no horizontal extent, so a
    // slope of dy / dx cannot describe it, yet it must be drawn. The far right line stays at x 100
    // to 101 for every y in the plot. The last one lies inside the square but has no length, so it
    // is left out.
    const std::vector<Case> cases = {
        {{0, 0, 10, 10, "diagonal"}, true},
        {{5, 0, 5, 10, "upright"}, true},
        {{100, 0, 101, 10, "far right"}, false},
        {{3, 3, 3, 3, "a point"}, false},
    };
    for (const Case& c : cases) {
        common::Scatter s;
        s.xMin = s.yMin = 0;
        s.xMax = s.yMax = 10;
        s.points = {{1, 2, "p"}};
        s.line = c.line;
        const std::string svg = common::scatterSvg(s);
        EXPECT_EQ(svg.find("class=\"regression\"") != std::string::npos, c.drawn) << c.line.tooltip;
        EXPECT_TRUE(wellFormedNumbers(svg));
    }
    // No points and a single value on each axis.
    common::Scatter lone;
    // Both ranges have zero width, where scaling by the range would divide by zero; the number
    // check below would show the result as nan or inf.
    lone.xMin = lone.xMax = 7;
    lone.yMin = lone.yMax = -2;
    const std::string svg = common::scatterSvg(lone);
    EXPECT_TRUE(wellFormedNumbers(svg));
    EXPECT_EQ(count(svg, "<circle"), 0u);
}

}  // namespace
