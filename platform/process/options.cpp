/*
 * Turns a table of options into both a getopt_long reading of the command line and the text of
 * --help. Reading joins the caller's rows with the standard ones and gives each row a number,
 * which leads what getopt_long returns back to its row. Options are gathered in order until help,
 * version or a fault answers the run; otherwise the words left over become operands. The reading
 * relies on getopt's global variables, so two readings must not run at the same time.
 */
#include "platform/process/options.h"

#include <getopt.h>

#include <algorithm>

namespace platform {

namespace {

// Where the help of an option starts; a longer option has it on the next line.
constexpr std::size_t kHelpColumn = 24;
constexpr std::size_t kLineWidth = 79;
// getopt_long's code of a row without a letter: above every byte.
constexpr int kLongOnly = 256;

// The option as typed, with control bytes shown as "?", so an argument
// cannot send sequences to the terminal the error goes to.
std::string shown(std::string_view option) {
    std::string s(option);
    // The cast matters where char is signed: bytes from 0x80 up would count as negative and turn
    // into "?" too.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return s;
}

// text in lines of at most width columns, broken at blanks, each line after
// the first starting with indent.
std::string wrapped(std::string_view text, std::size_t first, std::size_t width, const std::string& indent) {
    std::string out, line;
    // first is the columns already taken on the first line and must not exceed width, or the
    // unsigned subtraction wraps. Help rows get 79 - 24 = 55 columns.
    std::size_t room = width - first;
    while (!text.empty()) {
        auto blank = text.find(' ');
        std::string_view word = text.substr(0, blank);
        // The 1 is the blank before the word. A word longer than the room is never split; it
        // stands on a line of its own and runs over.
        if (!line.empty() && line.size() + 1 + word.size() > room) {
            out += line + "\n" + indent;
            line.clear();
            room = width - indent.size();
        }
        if (!line.empty()) line += ' ';
        line += word;
        if (blank == std::string_view::npos) break;
        text.remove_prefix(blank + 1);
    }
    return out + line + "\n";
}

std::string optionRow(const Option& o) {
    std::string left = std::string("  ") + (o.letter ? std::string{'-', o.letter, ',', ' '} : "    ") + "--" + o.name;
    if (o.argument) left += std::string(" ") + o.argument;
    // At least two blanks part the option from its help: 22 characters on the left still fit, 23
    // move the help to the next line.
    if (left.size() + 2 > kHelpColumn) left += "\n" + std::string(kHelpColumn, ' ');
    else left.resize(kHelpColumn, ' ');
    return left + wrapped(o.help, kHelpColumn, kLineWidth, std::string(kHelpColumn, ' '));
}

// The number getopt_long returns for row i: its letter, or 256 + i without one, so row 3 gives 259
// and cannot collide with a letter.
int code(const OptionTable& table, std::size_t i) {
    return table[i].letter ? static_cast<unsigned char>(table[i].letter) : kLongOnly + static_cast<int>(i);
}

// The first row with the code wins. getopt_long's own answers '?' and ':' find no row as long as
// no row uses them as its letter.
const Option* byCode(const OptionTable& table, int c) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (code(table, i) == c) return &table[i];
    return nullptr;
}

// What is wrong with the long option token ("--name" or "--name=value"),
// which getopt_long refused.
std::string longOptionFault(const OptionTable& table, std::string_view token) {
    const std::size_t eq = token.find('=');
    const bool valued = eq != std::string_view::npos;
    // For "--csv=x" the sign is at 5, so the name is the 3 characters from 2 on: "csv".
    std::string_view name = token.substr(2, valued ? eq - 2 : token.npos);
    std::vector<const Option*> near;
    for (const Option& o : table) {
        if (name == o.name) {
            // An exact name drops the longer or shorter candidates gathered so far, so a name that
            // also begins another one is not called ambiguous.
            near.assign(1, &o);
            break;
        }
        if (!name.empty() && std::string_view(o.name).substr(0, name.size()) == name) near.push_back(&o);
    }
    if (near.size() == 1 && valued && !near[0]->argument)
        return "option '--" + std::string(near[0]->name) + "' takes no value";
    if (near.size() > 1) {
        std::string list;
        for (const Option* o : near) list += std::string(list.empty() ? "" : ", ") + "--" + o->name;
        return "option '" + shown(token) + "' is ambiguous (" + list + ")";
    }
    return "unknown option '" + shown(token) + "'";
}

}  // namespace

const OptionTable& standardOptions() {
    static const OptionTable rows = {
        {"help", 'h', nullptr, "show this help and exit"},
        {"version", 'V', nullptr, "show the program's name and version and exit"},
    };
    return rows;
}

OptionTable joinTables(std::initializer_list<const OptionTable*> parts) {
    OptionTable all;
    for (const OptionTable* p : parts) all.insert(all.end(), p->begin(), p->end());
    return all;
}

bool CommandLine::has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == name; });
}

std::string CommandLine::value(std::string_view name, const std::string& fallback) const {
    // Searched from the end, so of "--csv=a --csv=b" the value is "b". A flag gives "", the same
    // as the default fallback; has() tells these apart.
    for (auto it = options.rbegin(); it != options.rend(); ++it)
        if (it->first == name) return it->second;
    return fallback;
}

std::vector<std::string> CommandLine::values(std::string_view name) const {
    std::vector<std::string> all;
    for (const auto& o : options)
        if (o.first == name) all.push_back(o.second);
    return all;
}

std::string usageError(const ProgramAbout& about, const std::string& message) {
    return std::string(about.name) + ": " + message + "\n" + usageLines(about) + "Try '" + about.name +
           " --help' for more information.\n";
}

std::string helpText(const ProgramAbout& about, const OptionTable& table, std::string_view details,
                     std::string_view note) {
    std::string text = usageLines(about);
    if (about.summary && *about.summary) text += wrapped(about.summary, 0, kLineWidth, "");
    if (!details.empty()) text += "\n" + std::string(details);
    text += "\nOptions:\n";
    // The standard rows are added here, so table must come without them or they are listed twice.
    for (const Option& o : joinTables({&table, &standardOptions()})) text += optionRow(o);
    text += "\n" + std::string(note) + "See " + about.name + "(1) and panoptix(7).\n";
    if (about.home && *about.home) text += "Report bugs at: <" + std::string(about.home) + ">\n";
    return text;
}

OptionAnswer readCommandLine(const ProgramAbout& about, const OptionTable& own, const std::vector<std::string>& args,
                             CommandLine& line, std::string_view details, std::string_view note) {
    const OptionTable table = joinTables({&own, &standardOptions()});
    std::string letters = ":";  // a missing value is told apart from an unknown option
    std::vector<struct option> longs;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Option& o = table[i];
        if (o.letter) letters += std::string(1, o.letter) + (o.argument ? ":" : "");
        longs.push_back({o.name, o.argument ? required_argument : no_argument, nullptr, code(table, i)});
    }
    // getopt_long finds the end of the rows by this zero entry.
    longs.push_back({nullptr, 0, nullptr, 0});
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.push_back(about.name);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into words, which must not grow or change from here on. getopt_long may
    // reorder the pointers, but words keeps its order.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    OptionAnswer answer;
    line = {};
    opterr = 0;
    optind = 0;  // a fresh start, as another reading may have gone before
    for (int c; (c = getopt_long(argc, argv.data(), letters.c_str(), longs.data(), nullptr)) != -1;) {
        const Option* o = byCode(table, c);
        // Whichever comes first decides: "--help --bad" shows the help, "--bad --help" is an
        // error. Unique abbreviations such as "--he" also arrive here, as getopt_long returns the
        // row's code for them.
        if (o && o->name == std::string_view("help")) {
            answer.answered = true;
            answer.out = helpText(about, own, details, note);
            return answer;
        }
        if (o && o->name == std::string_view("version")) {
            answer.answered = true;
            answer.out = versionText(about);
            return answer;
        }
        if (o) {
            line.options.emplace_back(o->name, o->argument && optarg ? optarg : "");
            continue;
        }
        const std::string token = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        std::string fault;
        if (c == ':') {
            // optopt holds the code of the option lacking its value. A long one is quoted as
            // typed, a short one is rebuilt from its letter.
            const Option* missing = byCode(table, optopt);
            fault = "option '" + (token.rfind("--", 0) == 0 || !missing ? shown(token) : std::string{'-', missing->letter}) +
                    "' needs a value" + (missing ? std::string(" (") + missing->argument + ")" : "");
        } else if (token.rfind("--", 0) == 0) {
            fault = longOptionFault(table, token);
        } else {
            fault = "unknown option '-" + shown(std::string(1, static_cast<char>(optopt))) + "'";
        }
        answer.answered = true;
        answer.status = 2;
        answer.err = usageError(about, fault);
        return answer;
    }
    // By default getopt_long has moved the operands behind the options, so they are read from argv
    // and not from args: "a --csv b", with csv a flag, gives a and b.
    for (int i = optind; i < argc; ++i) line.operands.push_back(argv[i]);
    return answer;
}

}  // namespace platform
