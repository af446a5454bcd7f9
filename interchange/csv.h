// CSV files: a header line of names, then one record a line; comma,
// semicolon or tab between fields (the one the header uses most); RFC 4180
// quoting; UTF-8, or Latin-1 when the file is not valid UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interchange/dataset.h"
#include "interchange/progress.h"

namespace interchange {

// The fields of every record of text (header first); false with the line
// number and the fault in error.
bool splitCsv(std::string_view text, std::vector<std::vector<std::string>>& records, char& separator,
              std::string& error);

// A column is numeric when every field is a finite decimal number, empty,
// NA or #NULL! (the last three are missing); any other column holds texts.
bool readCsvText(std::string_view bytes, DataSet& out, Progress& progress, std::string& error);
// The same from a file (from opened, a descriptor of it, when given) read
// twice through a window of that many bytes: the data are held as values,
// never the file's text.
bool readCsvFile(const std::string& path, DataSet& out, Progress& progress, std::string& error, int opened = -1,
                 std::size_t window = std::size_t{1} << 20);

// Latin-1 bytes as UTF-8, 0x80-0x9F read as Windows-1252 does.
std::string latin1ToUtf8(std::string_view bytes);
// The way back: UTF-8 as Windows-1252, "?" (counted in lost) for what it lacks.
std::string utf8ToLatin1(std::string_view utf8, int& lost);

}  // namespace interchange
