#include "common/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace common {
namespace {

std::string padLeft(std::string s, int width) {
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

// Rounds a string of decimal digits (with a point somewhere) to d decimals,
// halves away from zero. digits holds no sign.
std::string roundDecimal(std::string digits, int d) {
    std::size_t point = digits.find('.');
    if (point == std::string::npos) {
        point = digits.size();
        digits += '.';
    }
    std::string intPart = digits.substr(0, point);
    std::string frac = digits.substr(point + 1);
    bool up = static_cast<int>(frac.size()) > d && frac[static_cast<std::size_t>(d)] >= '5';
    frac.resize(static_cast<std::size_t>(d), '0');
    std::string all = intPart + frac;
    if (up) {
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[static_cast<std::size_t>(i)] == '9') {
                all[static_cast<std::size_t>(i)] = '0';
            } else {
                ++all[static_cast<std::size_t>(i)];
                break;
            }
        }
        if (i < 0) all.insert(0, "1");
    }
    std::size_t intLen = all.size() - static_cast<std::size_t>(d);
    std::string out = all.substr(0, intLen);
    std::size_t nz = out.find_first_not_of('0');
    out = nz == std::string::npos ? "0" : out.substr(nz);
    if (d > 0) out += "." + all.substr(intLen);
    return out;
}

// Shortest round-trip digits in scientific form, expanded without exponent
// (fixed form would print the exact binary value of large numbers).
std::string plainDecimal(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    std::size_t e = sci.find('e');
    std::string mant;
    for (char c : sci.substr(0, e))
        if (c != '.') mant += c;
    int exp = 0;
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+'), sci.data() + sci.size(), exp);
    // mant is d.ddd with the point after its first digit, times 10^exp.
    int point = 1 + exp;
    if (point <= 0) return "0." + std::string(static_cast<std::size_t>(-point), '0') + mant;
    if (point >= static_cast<int>(mant.size()))
        return mant + std::string(static_cast<std::size_t>(point) - mant.size(), '0');
    return mant.substr(0, static_cast<std::size_t>(point)) + "." + mant.substr(static_cast<std::size_t>(point));
}


// The exact decimal expansion of |v| (a double has a finite one) cut to d
// decimals, rounded up when the next digit is 5 or more: halves away from zero.
std::string roundExact(double v, int d) {
    int exp2 = 0;
    std::frexp(v, &exp2);
    // v is a 53-bit integer times 2^(exp2 - 53): at most 53 - exp2 decimals,
    // so printing that many (and one past d) involves no rounding at all.
    const int exactDecimals = std::max(0, 53 - exp2);
    const int shown = std::max(d + 1, exactDecimals);
    std::string buf(static_cast<std::size_t>(std::max(exp2, 1)) / 3 + static_cast<std::size_t>(shown) + 8, '\0');
    const int len = std::snprintf(buf.data(), buf.size(), "%.*f", shown, v);
    buf.resize(static_cast<std::size_t>(len));
    return roundDecimal(buf, d);
}

}  // namespace

std::string fixed(double value, int width, int decimals) {
    if (decimals < 0) decimals = 0;
    if (std::isnan(value)) return padLeft("NAN", width);
    if (std::isinf(value)) return padLeft(value < 0 ? "-INF" : "INF", width);
    const double magnitude = std::fabs(value);
    // The shortest digits that read back as the same double, as a plain
    // decimal string: the number's decimal value, whose halves are rounded
    // (2.675 is 2.68, though the double is 2.67499...).
    std::string digits = plainDecimal(magnitude);
    std::string body;
    const std::size_t point = digits.find('.');
    const int shortDecimals = point == std::string::npos ? 0 : static_cast<int>(digits.size() - point - 1);
    // Where those digits end before the last place shown, what follows is the
    // double's own digits, not zeros; they only differ from zeros when a unit
    // in the last place of the double reaches the last place shown.
    const double ulp = std::nextafter(magnitude, HUGE_VAL) - magnitude;
    if (decimals >= shortDecimals && !(ulp * std::pow(10.0, decimals) < 0.5)) body = roundExact(magnitude, decimals);
    else body = roundDecimal(digits, decimals);
    bool zero = body.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !zero) body.insert(0, "-");
    return padLeft(body, width);
}

double Ratio::value() const {
    return den == 0 ? 0.0 : static_cast<double>(num) / static_cast<double>(den);
}

std::string fixedRatio(std::int64_t num, std::int64_t den, int width, int decimals) {
    if (decimals < 0) decimals = 0;
    if (den == 0) num = 0, den = 1;
    const bool negative = (num < 0) != (den < 0);
    // Magnitudes as unsigned, so that INT64_MIN has one; the remainder times
    // ten needs more than 64 bits when den is near the top of the range.
    __extension__ typedef unsigned __int128 Wide;
    const std::uint64_t n = num < 0 ? 0 - static_cast<std::uint64_t>(num) : static_cast<std::uint64_t>(num);
    const std::uint64_t d = den < 0 ? 0 - static_cast<std::uint64_t>(den) : static_cast<std::uint64_t>(den);
    std::string digits = std::to_string(n / d);
    Wide rest = n % d;
    for (int i = 0; i < decimals; ++i) {
        rest *= 10;
        digits += static_cast<char>('0' + static_cast<int>(rest / d));
        rest %= d;
    }
    if (2 * rest >= d) {
        // Half or more of the last place left over: carry it up.
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) digits.insert(0, "1");
        else ++digits[i - 1];
    }
    const std::size_t intLen = digits.size() - static_cast<std::size_t>(decimals);
    std::string body = digits.substr(0, intLen);
    if (decimals > 0) body += "." + digits.substr(intLen);
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (negative && !zero) body.insert(0, "-");
    return padLeft(body, width);
}

namespace {
// Whole and within the integers a double holds exactly.
bool exactWhole(double v) { return std::fabs(v) <= 9007199254740992.0 && std::floor(v) == v; }
}  // namespace

std::string fixedShare(Share s, int width, int decimals) {
    if (exactWhole(s.num) && exactWhole(s.den))
        return fixedRatio(static_cast<std::int64_t>(s.num), static_cast<std::int64_t>(s.den), width, decimals);
    return fixed(s.value(), width, decimals);
}

std::string wholeCount(double count, int width) {
    if (exactWhole(count)) return integer(static_cast<long long>(count), width);
    return fixed(count, width, 0);
}

std::string integer(long long value, int width) { return padLeft(std::to_string(value), width); }

std::string padCut(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, width));
    s.resize(width, ' ');
    return s;
}

std::string rightCut(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, width));
    s.insert(0, width - s.size(), ' ');
    return s;
}

}  // namespace common
