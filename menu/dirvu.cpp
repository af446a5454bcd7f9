/*
 * Lists one drive's directory on the console, 23 lines to a screen. The first argument or the
 * logged drive gives a letter, the drive map turns it into a directory, and the entries found
 * there become text lines with a totals line at the end. These lines are then shown page by page,
 * with a key awaited after each page. An unknown drive and an unreadable directory both end in a
 * one-line message and status 1.
 */
#include "menu/dirvu.h"

#include <algorithm>

#include "common/format.h"
#include "platform/files/doserror.h"
#include "platform/files/dosname.h"

namespace dirvu {

using platform::Console;

std::string itemLine(const Item& item) {
    // Long names are cut; the mark at the end says so.
    constexpr std::size_t kNameWidth = 44;
    // A name of 44 bytes still fits; one of 45 keeps its first 43 and gets the mark, so the
    // columns after it stay aligned.
    std::string name = item.name.size() > kNameWidth ? item.name.substr(0, kNameWidth - 1) + "\xAF"
                                                     : common::padCut(item.name, kNameWidth);
    std::string size = item.isDirectory ? "        <DIR>" : common::integer(static_cast<long long>(item.size), 13);
    char when[32] = "";
    std::tm tm{};
    // If the time can't be converted, the date column stays empty. A full line takes 44 + 13 + 2 +
    // 17 = 76 columns, so it doesn't wrap at 80.
    if (::localtime_r(&item.modified, &tm)) std::strftime(when, sizeof when, "%Y-%m-%d  %H:%M", &tm);
    return name + size + "  " + when;
}

namespace {

void pause(Console& con) {
    con.gotoXY(1, 25);
    con.write("Press any key to continue . . .");
    platform::HelpScope help(con, {"Any key shows the next screen of the directory; after the last one, or "
                                   "after a message, it ends PX-DIRVU."});
    con.readKey();
}

void heading(Console& con, char drive, const std::string& dir) {
    con.clearScreen();
    std::string title = std::string(" Directory of ") + drive + ":\\   " + platform::utf8ToCp437(dir);
    // A title longer than the row would wrap into row 2, where the listing starts.
    if (title.size() > 80) title.resize(80);
    con.write(title);
    con.gotoXY(1, 2);
}

int failure(Console& con, const std::string& message) {
    con.clearScreen();
    con.writeLine(message);
    pause(con);
    con.clearScreen();
    return 1;
}

}  // namespace

int runDirvu(Console& con, const std::vector<std::string>& args) {
    con.setProgramHelp({"PX-DIRVU: the directory of a drive, sorted by name, a screen at a time",
                        "Ctrl-C ends PX-DIRVU at once; the menu comes back when it started it."});
    con.textBackground(platform::colour::Black);
    con.textColor(platform::colour::LightGray);
    char drive = platform::loggedDrive();
    if (!args.empty()) {
        const std::string& a = args[0];
        const bool letterOnly = a.size() == 1 || (a.size() >= 2 && a[1] == ':');
        // Both "c" and "c:\x" give 'C'. An empty argument or a word such as "data" gives '?', so
        // that its first letter isn't taken for a drive.
        drive = letterOnly ? static_cast<char>(platform::upperKey(static_cast<unsigned char>(a[0]))) : '?';
    }
    auto dir = platform::driveDirectory(drive);
    if (!dir) return failure(con, "Invalid drive");
    std::vector<Item> items;
    if (platform::findFiles(std::string(1, drive) + ":", items) != platform::doserr::kNone)
        return failure(con, std::string("Drive ") + drive + ": cannot be read (" + platform::utf8ToCp437(*dir) + ")");

    std::vector<std::string> listing;
    std::uint64_t bytes = 0;
    long long files = 0, dirs = 0;
    for (const Item& item : items) {
        listing.push_back(itemLine(item));
        if (item.isDirectory) {
            ++dirs;
        } else {
            ++files;
            bytes += item.size;
        }
    }
    // The totals line belongs to the listing, so even an empty directory fills one page.
    listing.push_back(common::integer(files, 9) + " file(s)" + common::integer(static_cast<long long>(bytes), 15) +
                      " bytes" + common::integer(dirs, 9) + " dir(s)");
    for (std::size_t first = 0; first < listing.size(); first += kLinesPerPage) {
        heading(con, drive, *dir);
        const std::size_t end = std::min(listing.size(), first + kLinesPerPage);
        for (std::size_t i = first; i < end; ++i) con.writeLine(listing[i]);
        pause(con);
    }
    con.clearScreen();
    return 0;
}

}  // namespace dirvu
