/*
 * Turns a list of lines into a file through a ReplacingFile, and every failing step into a nonzero
 * error number.
 */
#include "survey/writer.h"

#include "platform/files/doserror.h"
#include "platform/files/dosname.h"
#include "platform/files/textfile.h"

namespace survey {

int writeSurveyFile(std::string_view dosName, const std::vector<std::string>& lines) {
    const auto path = platform::pathForCreating(dosName);
    if (!path) return platform::doserr::kInvalidDrive;
    platform::ReplacingFile out;
    // The fallback keeps a failure from returning 0, which callers read as success.
    if (!out.create(*path)) return out.error() != 0 ? out.error() : platform::doserr::kPathNotFound;
    for (const std::string& l : lines) out.writeLine(l);
    if (!out.commit()) return out.error() != 0 ? out.error() : platform::doserr::kWriteFault;
    return 0;
}

}  // namespace survey
