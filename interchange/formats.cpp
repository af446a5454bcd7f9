#include "interchange/formats.h"

#include "platform/files/dosname.h"

namespace interchange {

std::string_view formatName(Format f) {
    switch (f) {
        case Format::Csv: return "CSV";
        case Format::Sav: return "SPSS system file";
        case Format::Zsav: return "SPSS compressed system file";
        case Format::Por: return "SPSS portable file";
        case Format::Dta: return "Stata file";
        case Format::Sas7bdat: return "SAS data set";
        case Format::Xpt: return "SAS transport file";
        case Format::Unknown: break;
    }
    return "unknown format";
}

Format formatByExtension(std::string_view path) {
    auto slash = path.rfind('/');
    auto dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return Format::Unknown;
    const std::string ext = platform::lowerAscii(path.substr(dot + 1));
    if (ext == "csv" || ext == "tsv" || ext == "txt") return Format::Csv;
    if (ext == "sav") return Format::Sav;
    if (ext == "zsav") return Format::Zsav;
    if (ext == "por") return Format::Por;
    if (ext == "dta") return Format::Dta;
    if (ext == "sas7bdat") return Format::Sas7bdat;
    if (ext == "xpt" || ext == "xport") return Format::Xpt;
    return Format::Unknown;
}

Format formatByMagic(std::string_view head) {
    if (head.substr(0, 4) == "$FL2") return Format::Sav;
    if (head.substr(0, 4) == "$FL3") return Format::Zsav;
    if (head.substr(0, 11) == "<stata_dta>") return Format::Dta;
    // Binary Stata files 104 to 115 start with their version and byte order.
    if (head.size() >= 4 && static_cast<unsigned char>(head[0]) >= 104 && static_cast<unsigned char>(head[0]) <= 115 &&
        (head[1] == 1 || head[1] == 2) && head[2] == 1 && head[3] == 0)
        return Format::Dta;
    static const unsigned char sas[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                        0xc2, 0xea, 0x81, 0x60, 0xb3, 0x14, 0x11, 0xcf, 0xbd, 0x92, 0x08, 0x00,
                                        0x09, 0xc7, 0x31, 0x8c, 0x18, 0x1f, 0x10, 0x11};
    if (head.size() >= sizeof sas && head.compare(0, sizeof sas, reinterpret_cast<const char*>(sas), sizeof sas) == 0)
        return Format::Sas7bdat;
    if (head.substr(0, 20) == "HEADER RECORD*******") return Format::Xpt;
    return Format::Unknown;
}

bool looksEncrypted(std::string_view head) { return head.substr(0, 36).find("ENCRYPTED") != std::string_view::npos; }

Format sourceFormat(std::string_view path, std::string_view head, std::string& why) {
    if (head.empty()) {
        why = "the file is empty";
        return Format::Unknown;
    }
    if (looksEncrypted(head)) {
        why = "the file is encrypted (save it without a password first)";
        return Format::Unknown;
    }
    Format byName = formatByExtension(path);
    Format byContent = formatByMagic(head);
    if (byName == Format::Unknown) {
        if (byContent != Format::Unknown) return byContent;
        why = "unknown file format (expected .csv, .sav, .zsav, .por, .dta, .sas7bdat or .xpt)";
        return Format::Unknown;
    }
    // A system file named .sav may be compressed and the other way round.
    bool spss = (byName == Format::Sav || byName == Format::Zsav) &&
                (byContent == Format::Sav || byContent == Format::Zsav);
    if (spss) return byContent;
    if (byName == Format::Csv || byName == Format::Por) {
        if (byContent != Format::Unknown) {
            why = "the name says " + std::string(formatName(byName)) + " but the contents are a " +
                  std::string(formatName(byContent));
            return Format::Unknown;
        }
        return byName;
    }
    if (byContent != byName) {
        why = "not a " + std::string(formatName(byName)) + " (wrong magic at the start of the file)";
        return Format::Unknown;
    }
    return byName;
}

}  // namespace interchange
