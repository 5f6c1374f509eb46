#pragma once

#include "platform/long_work.h"
#include "platform/printing/system_printer.h"

namespace veredan {

// The editor's prints: each runs through the progress layer, off the
// window's thread, with its progress shown and Cancel offered, so the window
// never waits on the print service. What the runner watches replaces the
// progress a caller passes. A Cancel pressed as the print ended changes
// nothing of what it did: the jobs it sent are told as they went.
class WatchedSystemPrinter final : public SystemPrinter {
public:
    WatchedSystemPrinter(SystemPrinter& printer, LongWorkRunner& runner) : m_printer(printer), m_runner(runner) {}
    using SystemPrinter::printOnDefaultPrinter;
    PrintRun printOnDefaultPrinter(const std::vector<PrintDocument>& documents, WorkProgress& progress) override;

private:
    SystemPrinter& m_printer;
    LongWorkRunner& m_runner;
};

}  // namespace veredan
