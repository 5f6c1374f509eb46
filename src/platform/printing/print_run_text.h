#pragma once

#include <QString>

#include "platform/printing/system_printer.h"

namespace veredan {

// A print on the printer as the user reads it.
struct PrintRunText {
    // For the protocol, in Russian: what was printed on which printer, what
    // was not and why, and what to do; empty when everything was printed or
    // Cancel stopped the print.
    QString message;
    // For the status line: what happened, in a few words.
    QString status;
    // The print service's own words (English), for the protocol only; empty when it gave none.
    QString reason;
};

PrintRunText printRunText(const PrintRun& run);

// The protocol's line for the print service's own words.
QString printServiceReasonLine(const QString& reason);

}  // namespace veredan
