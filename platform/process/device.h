// Output devices: where a program's results go, the screen ("con:") or the
// printer ("lst:"). Text is code page 437, as everywhere inside the programs.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/terminal/console.h"

namespace platform {

class OutputDevice {
public:
    virtual ~OutputDevice() = default;
    // Text without line ends.
    virtual void write(std::string_view cp437) = 0;
    virtual void endLine() = 0;
    void writeLine(std::string_view cp437 = {}) {
        write(cp437);
        endLine();
    }
    // Ends the page (a printer feeds the paper; the screen does nothing).
    virtual void endPage() {}
    // Hands over everything written so far; the device can be written again.
    virtual void close() {}
};

// The screen: text goes to the console at its cursor in its current colours.
class ScreenDevice : public OutputDevice {
public:
    explicit ScreenDevice(Console& con) : con_(con) {}
    void write(std::string_view cp437) override { con_.write(cp437); }
    void endLine() override { con_.writeLine(); }

private:
    Console& con_;
};

// The printer. Lines end in CR LF and every page, also the last one, ends
// with a form feed, the text staying in code page 437 as the old printers
// took it. While the device is open the text goes to the print spooler, `lp`
// started directly (no shell) when it is on the PATH, as one job that closes
// with the device; without a spooler it is appended to kPrinterFileName in
// the current directory, so nothing printed is lost. A printer that cannot be
// reached is told once through problem(); later output is dropped quietly.
class PrinterDevice : public OutputDevice {
public:
    static constexpr const char* kPrinterFileName = "PRINTER.TXT";
    static constexpr int kPageLines = 66;

    PrinterDevice() = default;
    ~PrinterDevice() override;
    PrinterDevice(const PrinterDevice&) = delete;
    PrinterDevice& operator=(const PrinterDevice&) = delete;

    void write(std::string_view cp437) override;
    void endLine() override;
    void endPage() override;
    void close() override;

    // A message for the user the first time the printer failed, then "".
    std::string takeProblem();
    // Where the text went: "lp" or the file's name; "" before anything was written.
    const std::string& destination() const { return destination_; }

private:
    bool open();
    void send(std::string_view bytes);
    void fail(std::string why);

    int fd_ = -1;
    pid_t spooler_ = -1;
    bool failed_ = false;
    bool told_ = false;
    std::string problem_;
    std::string destination_;
    std::string line_;
    int linesOnPage_ = 0;
    bool pageStarted_ = false;
};

// True when an executable of that name is on the PATH.
bool onPath(const std::string& program);

}  // namespace platform
