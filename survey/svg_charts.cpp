/*
 * Turns a chart's names and counts into the texts it shows, and puts each finished SVG into a file
 * of its own. SvgCharts keeps one base name and a running count, from which chartFileName makes
 * the next file's name. check tries the base name before a run; write then numbers the chart,
 * refuses a file the frame reads, and adds a failure to a list instead of stopping the run.
 */
#include "survey/svg_charts.h"

#include <cmath>

#include "common/format.h"

#include "platform/files/dosname.h"
#include "platform/files/output_file.h"
#include "platform/files/textfile.h"
#include "survey/frame.h"

namespace survey {

std::string chartLabel(std::string_view label) {
    while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
    while (!label.empty() && label.front() == ' ') label.remove_prefix(1);
    return std::string(label);
}

std::string chartHeading(std::string_view label, std::string_view name) {
    const std::string l = chartLabel(label);
    if (l.empty()) return std::string(name);
    return l + " (" + std::string(name) + ")";
}

std::string codeAndLabel(std::string_view code, std::string_view label) {
    const std::string l = chartLabel(label);
    return (l.empty() ? "" : l + " ") + "(" + std::string(code) + ")";
}

std::string countText(double n) { return std::floor(n) == n ? common::wholeCount(n, 0) : common::fixed(n, 0, 2); }

std::string casesText(double n) { return countText(n) + (n == 1 ? " case" : " cases"); }

ChartSource chartSource(const ModuleFrame& frame) { return {frame.dataFileName(), frame.weighting().name}; }

common::ChartTitle chartTitle(std::string document, std::string heading, const ChartSource& source,
                              std::vector<std::string> notes) {
    return {std::move(document), std::move(heading), source.file, source.weight, std::move(notes)};
}

std::string chartFileName(const std::string& file, int n) {
    if (n <= 1) return file;
    const std::string number = "-" + std::to_string(n);
    const std::size_t stem = file.size() >= 4 ? file.size() - 4 : 0;
    // Setting bit 0x20 folds the letters to lower case, so Out.SVG gives Out-2.SVG. A name that is
    // nothing but the ending counts as having none: dir/.svg becomes dir/.svg-2.svg. The size test
    // comes first because it keeps stem - 1 in range.
    const bool svg = file.size() > 4 && file[stem] == '.' && (file[stem + 1] | 0x20) == 's' &&
                     (file[stem + 2] | 0x20) == 'v' && (file[stem + 3] | 0x20) == 'g' && file[stem - 1] != '/';
    if (svg) return file.substr(0, stem) + number + file.substr(stem);
    return file + number + ".svg";
}

bool SvgCharts::check(std::string& why) const {
    if (file_.empty()) {
        why = "an empty file name";
        return false;
    }
    platform::Replacement probe;
    const int code = probe.begin(file_);
    probe.abandon();
    if (code != 0) why = platform::writeFailure(code, file_);
    return code == 0;
}

void SvgCharts::write(const ModuleFrame& frame, const std::string& svg) {
    // The count goes up before anything can fail, so a chart that was not written still uses up
    // its number.
    const std::string name = chartFileName(file_, ++charts_);
    if (platform::sameFile(name, frame.dataPath()) || platform::sameFile(name, frame.labelsPath())) {
        failures_.push_back(name + ": is a file the module reads; the chart was not written to it");
        return;
    }
    platform::ReplacingFile out;
    if (out.create(name)) {
        out.write(svg);
        if (out.commit()) return;
    }
    // Reached after a failed create and a failed commit alike.
    failures_.push_back(name + ": " + platform::writeFailure(out.error(), name));
}

}  // namespace survey
