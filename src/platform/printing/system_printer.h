#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/long_work.h"

namespace veredan {

// One document handed to the system's print service: the PDF printed and the
// name its job carries (the document the PDF was made of).
struct PrintDocument {
    QString pdfPath;
    QString title;
};

// How a print ended.
enum class PrintEnd {
    Printed,           // the print service accepted every job
    NoDefaultPrinter,  // no default destination is set, or the one set does not exist
    ServiceUnreachable,  // the print server cannot be reached: CUPS is not running
    Refused,           // the printer refused a job (or stopped it)
    JobWaiting,        // a job was accepted but waits: the printer is stopped or the job is held
    Unreadable,        // a PDF to print could not be read
    Cancelled,         // Cancel was pressed: the jobs not yet done were cancelled
};

// What a print on the default printer did, as the print service told it.
struct PrintRun {
    PrintEnd end = PrintEnd::Printed;
    QString printer;       // the destination, once known
    QStringList accepted;  // the titles of the documents whose jobs were accepted, in order
    QString document;      // the title of the document the failure is about, when it is about one
    int job = 0;           // the job the failure is about (a waiting job), 0 when none
    QString reason;        // the print service's own words (English), empty when it gave none
    QString server;        // the print server asked
};

// The system's print service: prints PDFs on the user's default printer.
// Each document becomes a job of its own; the jobs' states are watched long
// enough to tell a job the printer took from one it refused. The call reports
// to progress and stops when it asks to.
class SystemPrinter {
public:
    virtual ~SystemPrinter() = default;
    virtual PrintRun printOnDefaultPrinter(const std::vector<PrintDocument>& documents, WorkProgress& progress) = 0;

    // The same, unwatched.
    PrintRun printOnDefaultPrinter(const std::vector<PrintDocument>& documents) {
        SilentProgress progress;
        return printOnDefaultPrinter(documents, progress);
    }
};

}  // namespace veredan
