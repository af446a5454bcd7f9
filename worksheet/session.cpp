/*
 * Tells refusals and reads typed lines for a session; each refusal ends in the string overload of
 * refuse, which writes the message and sets flags.error.
 */
#include "worksheet/session.h"

#include <string>

#include "worksheet/messages.h"

namespace worksheet {

void Session::refuse(std::string_view message) {
    out.error(message);
    flags.error = true;
}
void Session::refuse(Fault fault, long long number, std::string_view columns) {
    refuse(faultMessage(fault, number, columns));
}
// Fault::none leaves flags.error as it was, so a passing check does not clear an earlier error.
bool Session::refused(Fault fault, long long number) {
    if (fault == Fault::none) return false;
    refuse(fault, number);
    return true;
}
void Session::noDataIn(long long column) { refuse(Fault::noData, column); }
void Session::noDestination() { refuse(Fault::noDestination); }
void Session::lengthsNotEqual() { refuse(Fault::lengthsNotEqual); }

std::string Session::readLine(std::size_t maxLen) {
    con.textColor(colour::kResult);
    return con.readLine(maxLen);
}

}  // namespace worksheet
