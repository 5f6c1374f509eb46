#pragma once

#include <QString>
#include <vector>

#include "platform/office/office_converter.h"

namespace veredan::testing {

// A converter that answers from the test and records what it was asked.
class FakeOfficeConverter final : public OfficeConverter {
public:
    struct Call {
        QString source;
        QString format;
        OfficeSuiteProgram program;
    };
    OfficeConversion answer;       // what every conversion answers
    OfficePrinting printAnswer;    // what every print answers
    std::vector<Call> calls;       // conversions asked for
    std::vector<QString> printed;  // documents sent to the printer

    OfficeConversion convert(const QString& source, const QString& format, OfficeSuiteProgram program) override {
        calls.push_back({source, format, program});
        return answer;
    }
    OfficePrinting printOnDefaultPrinter(const QString& document, OfficeSuiteProgram) override {
        printed.push_back(document);
        return printAnswer;
    }

    // Answers as a computer without LibreOffice does.
    void beMissing(OfficeSuiteProgram program) {
        answer = {std::nullopt, missingLibreOfficeMessage(program), true};
        printAnswer = {missingLibreOfficeMessage(program), true};
    }
};

}  // namespace veredan::testing
