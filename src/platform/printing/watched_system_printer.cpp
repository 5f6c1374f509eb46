/*
 * Runs the wrapped printer's work through the runner and returns the PrintRun the work filled by
 * reference.
 */
#include "platform/printing/watched_system_printer.h"

namespace veredan {

PrintRun WatchedSystemPrinter::printOnDefaultPrinter(const std::vector<PrintDocument>& documents, WorkProgress&) {
    PrintRun run;
    m_runner.run([&](WorkProgress& watched) { run = m_printer.printOnDefaultPrinter(documents, watched); });
    return run;
}

}  // namespace veredan
