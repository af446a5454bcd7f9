/*
 * Switches one device pointer between the screen and a printer made on first use, and tells
 * printer problems on the console.
 */
#include "worksheet/output.h"

namespace worksheet {

Output::Output(platform::Console& con) : con_(con), screenDevice_(con), current_(&screenDevice_) {}

Output::~Output() { closePrinter(); }

void Output::usePrinter(bool on) {
    if (on) {
        if (!printer_) printer_ = std::make_unique<platform::PrinterDevice>();
        current_ = printer_.get();
    } else {
        current_ = &screenDevice_;
        closePrinter();
    }
}

std::string Output::printerDestination() const {
    if (platform::onPath("lp")) return "the print spooler (lp)";
    return std::string("the file ") + platform::PrinterDevice::kPrinterFileName;
}

void Output::reportPrinterProblem() {
    if (!printer_) return;
    std::string p = printer_->takeProblem();
    if (p.empty()) return;
    con_.bell();
    con_.writeLine(p);
}

void Output::closePrinter() {
    if (!printer_) return;
    // Closing comes first, so that a problem it raises is told by the next call; the device object
    // stays for a later usePrinter(true).
    printer_->close();
    reportPrinterProblem();
}

}  // namespace worksheet
