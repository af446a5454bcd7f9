// Where results go: the screen ("con:") or, after PRON, the printer
// ("lst:"). Colours are set on the console either way; the printer takes
// the text alone.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/process/device.h"
#include "platform/terminal/console.h"

namespace worksheet {

namespace colour {
constexpr int kLabel = platform::colour::White;       // labels and headings
constexpr int kResult = platform::colour::Yellow;     // typed input and ordinary results
constexpr int kSummary = platform::colour::LightCyan;  // row numbers and summaries
constexpr int kGreen = platform::colour::LightGreen;
}  // namespace colour

class Output {
public:
    explicit Output(platform::Console& con);
    ~Output();

    platform::Console& console() { return con_; }
    bool printerOn() const { return printer_ != nullptr && current_ == printer_.get(); }
    // Binds the device to "lst:" (true) or "con:" (false).
    void usePrinter(bool on);
    // Where the printer's text goes, as the user is told.
    std::string printerDestination() const;

    void colour(int c) { con_.textColor(c); }
    void write(std::string_view text) { current_->write(text); }
    void write(int c, std::string_view text) {
        colour(c);
        write(text);
    }
    void line(std::string_view text = {}) { current_->writeLine(text); }
    void line(int c, std::string_view text) {
        colour(c);
        line(text);
    }
    // The bell rings on the console; a printer would only beep.
    void bell() { con_.bell(); }
    // Bell and message on a line of its own.
    void error(std::string_view message) {
        bell();
        line(message);
    }

    // Text for the screen alone, whatever the device.
    void screen(std::string_view text) { con_.write(text); }
    void screenLine(std::string_view text = {}) { con_.writeLine(text); }

    // A printer problem not yet told to the user, written on the screen.
    void reportPrinterProblem();
    // Hands the printed text over (the job is closed).
    void closePrinter();

private:
    platform::Console& con_;
    platform::ScreenDevice screenDevice_;
    std::unique_ptr<platform::PrinterDevice> printer_;
    platform::OutputDevice* current_;
};

}  // namespace worksheet
