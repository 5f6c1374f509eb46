#pragma once

#include "platform/printing/system_printer.h"

namespace veredan {

// Printing through CUPS with libcups, as the system's own programs print: the
// server is the one CUPS_SERVER or the CUPS client settings name, asked anew
// at each print; the destination is the user's default (LPDEST or PRINTER,
// then the user's lpoptions default, then the system's, then the server's)
// with the options lpoptions sets for it. Each PDF is sent as a job of its
// own (create-job, then send-document as application/pdf), named after its
// document; then the jobs' states are asked until each is completed, or one
// is refused (aborted, cancelled or stopped by the printer) or waits behind a
// stopped printer or a hold, or answerWaitMs has passed with the jobs still
// queued or printing (accepted). Every request gives way to Cancel, which
// cancels the jobs of the print not yet done; the server is never asked for a
// password (a print that needs one is refused with CUPS's words). Blocking:
// call it off the window's thread.
class CupsPrinter final : public SystemPrinter {
public:
    explicit CupsPrinter(int answerWaitMs = 10000) : m_answerWaitMs(answerWaitMs) {}
    using SystemPrinter::printOnDefaultPrinter;
    PrintRun printOnDefaultPrinter(const std::vector<PrintDocument>& documents, WorkProgress& progress) override;

private:
    int m_answerWaitMs;
};

}  // namespace veredan
