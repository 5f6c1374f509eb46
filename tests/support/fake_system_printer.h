#pragma once

#include <QByteArray>
#include <QList>
#include <vector>

#include "platform/printing/system_printer.h"
#include "support/temp_home.h"

namespace veredan::testing {

// A print service that answers from the test and records what it was handed:
// the documents of each print and their PDFs' bytes as they were at that
// moment (a PDF made for the print alone is gone afterwards).
class FakeSystemPrinter final : public SystemPrinter {
public:
    struct Call {
        std::vector<PrintDocument> documents;
        QList<QByteArray> pdfs;
    };
    using SystemPrinter::printOnDefaultPrinter;

    // What every print answers; a print answered as printed without titles
    // accepts every document it is handed.
    PrintRun answer = {PrintEnd::Printed, QStringLiteral("Office"), {}, {}, 0, {}, QStringLiteral("/run/cups/cups.sock")};
    std::vector<Call> calls;

    PrintRun printOnDefaultPrinter(const std::vector<PrintDocument>& documents, WorkProgress&) override {
        Call call{documents, {}};
        for (const PrintDocument& document : documents) call.pdfs << readBytes(document.pdfPath);
        calls.push_back(call);
        PrintRun run = answer;
        if (run.end == PrintEnd::Printed && run.accepted.isEmpty()) {
            for (const PrintDocument& document : documents) run.accepted << document.title;
        }
        return run;
    }
};

}  // namespace veredan::testing
