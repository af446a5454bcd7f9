// The calls into ReadStat, and nothing else: a SPSS, Stata or SAS file read
// into a data set, and a data set written as .sav or .dta.
#pragma once

#include <string>

#include "interchange/dataset.h"
#include "interchange/formats.h"
#include "interchange/progress.h"

namespace interchange {

// Reads the whole file (from opened, a descriptor of it, when given, so that
// the file read is the one checked); false with a message saying what was
// wrong.
bool readStatFile(const std::string& path, Format format, DataSet& out, Progress& progress, std::string& error,
                  int opened = -1);

// The .dta versions written: Stata 14's holds UTF-8 text; Stata 11/12's,
// which R's foreign reads too, holds Windows-1252.
constexpr int kDtaUtf8Version = 118;
constexpr int kDtaLatin1Version = 115;

// Writes the data set to fd as a .sav (user-missing values declared) or a
// .dta of dtaVersion (user-missing values written as missing); false with a
// message. lostChars counts the characters of labels a Stata 11/12 file
// cannot hold, written as "?".
bool writeStatFile(const DataSet& data, Format format, int dtaVersion, int fd, Progress& progress,
                   std::string& error, int& lostChars);

}  // namespace interchange
