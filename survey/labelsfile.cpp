#include "survey/labelsfile.h"

#include <string_view>
#include <vector>

#include "platform/files/cp437.h"
#include "platform/files/textfile.h"
#include "survey/records.h"
#include "survey/writer.h"

namespace survey {
namespace {

// The entry lines of a labels file: an editor's byte order mark at its start
// is no part of the first name, and an empty line is no entry (it would
// otherwise start a nameless variable); at most MaxLabelEntries, each cut to
// cut characters. seen(raw) is given every line as it stands in the file.
// lines is left empty on a problem.
template <class Seen>
LabelsFileProblem readEntryLines(const std::string& path, std::vector<std::string>& lines, std::size_t cut,
                                 Seen&& seen) {
    lines.clear();
    platform::LineReader in(16384);
    if (!in.open(path)) return LabelsFileProblem::Unreadable;
    std::string_view line;
    bool first = true;
    while (in.next(line)) {
        seen(line);
        if (first && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        first = false;
        if (line.find_first_not_of(' ') == std::string_view::npos) continue;
        if (lines.size() == kMaxLabelEntries) {
            lines.clear();
            return LabelsFileProblem::TooManyEntries;
        }
        lines.emplace_back(line.substr(0, cut));
    }
    if (in.failed()) {
        lines.clear();
        return LabelsFileProblem::Unreadable;
    }
    return LabelsFileProblem::None;
}

}  // namespace

LabelsFileProblem readLabelsFile(const std::string& path, LabelsList& list) {
    list.clear();
    // The whole file is seen before its encoding is decided, so the lines
    // wait here; there are at most MaxLabelEntries of them. A byte order
    // mark says UTF-8: the scan sees it before it is dropped.
    std::vector<std::string> lines;
    platform::Utf8Reading reading;
    const LabelsFileProblem problem =
        readEntryLines(path, lines, std::string_view::npos, [&](std::string_view raw) { reading.add(raw); });
    if (problem != LabelsFileProblem::None) return problem;
    const bool utf8 = reading.utf8();
    for (const std::string& l : lines) {
        const std::string text = utf8 ? platform::utf8ToCp437(l) : l;
        list.add(splitLabelsLine(std::string_view(text).substr(0, kMaxRecordLine)));
    }
    return LabelsFileProblem::None;
}

std::string labelsLine(std::string_view name, std::string_view text) {
    std::string line = "\"" + std::string(name) + "\",\"";
    for (char c : text) line += c == '"' ? '\'' : c;
    line += '"';
    return line;
}

bool LabelsLines::add(std::string_view name, std::string_view text) {
    if (lines_.size() >= kMaxLabelsLines) return false;
    lines_.push_back(labelsLine(name, text));
    return true;
}

int LabelsLines::write(std::string_view dosName) const { return writeSurveyFile(dosName, lines_); }

std::optional<std::string> labelsLineName(std::string_view line) {
    line = line.substr(0, 35);
    if (line.empty()) return std::nullopt;
    line.remove_prefix(1);
    while (!line.empty() && line.front() == '"') line.remove_prefix(1);
    const std::size_t close = line.find('"');
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(line.substr(0, close));
}

int recoverNames(const std::vector<std::string>& lines, std::vector<std::string>& names) {
    names.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto name = labelsLineName(lines[i]);
        if (!name) {
            names.clear();
            return static_cast<int>(i) + 1;
        }
        if (names.empty() || names.back() != *name) names.push_back(std::move(*name));
    }
    return 0;
}

LabelsFileProblem readLabelsLines(const std::string& path, std::vector<std::string>& lines) {
    return readEntryLines(path, lines, kMaxLabelsLineLength, [](std::string_view) {});
}

}  // namespace survey
