// The file formats the interchange programs read and write, told apart by
// content as well as by extension.
#pragma once

#include <string>
#include <string_view>

namespace interchange {

enum class Format { Unknown, Csv, Sav, Zsav, Por, Dta, Sas7bdat, Xpt };

std::string_view formatName(Format f);
// By the extension alone (either case).
Format formatByExtension(std::string_view path);
// By the first bytes of the file: Unknown when they match no binary format
// (a CSV or portable file has no fixed magic).
Format formatByMagic(std::string_view head);
// A SPSS file saved with a password.
bool looksEncrypted(std::string_view head);

// The format to read a file in, or Unknown with the reason in why.
Format sourceFormat(std::string_view path, std::string_view head, std::string& why);

}  // namespace interchange
