#pragma once

#include <QString>
#include <vector>

#include "platform/office/office_converter.h"
#include "platform/text_file.h"

namespace veredan::testing {

// A converter that answers from the test and records what it was asked.
// A conversion of several documents writes the answer's bytes to each target.
class FakeOfficeConverter final : public OfficeConverter {
public:
    struct Call {
        QString source;
        QString format;
        OfficeSuiteProgram program;
    };
    using OfficeConverter::convert;
    using OfficeConverter::convertFiles;

    OfficeConversion answer;           // what every conversion answers
    std::vector<Call> calls;           // documents asked for, one a document
    int starts = 0;                    // calls of the converter: LibreOffice starts

    OfficeConversion convert(const QString& source, const QString& format, OfficeSuiteProgram program,
                             WorkProgress&) override {
        ++starts;
        calls.push_back({source, format, program});
        return answer;
    }
    OfficeFilesConversion convertFiles(const std::vector<OfficeFileJob>& jobs, const QString& format,
                                       OfficeSuiteProgram program, WorkProgress&) override {
        ++starts;
        OfficeFilesConversion result;
        result.converterMissing = answer.converterMissing;
        result.cancelled = answer.cancelled;
        for (const OfficeFileJob& job : jobs) {
            calls.push_back({job.source, format, program});
            if (answer.bytes && writeFileBytes(job.target, *answer.bytes).ok) {
                result.written << job.target;
            } else if (!answer.converterMissing && !answer.cancelled) {
                result.failures.push_back({job.source, answer.error});
            }
        }
        return result;
    }
    // Answers as a computer without LibreOffice does.
    void beMissing(OfficeSuiteProgram program) {
        answer = {std::nullopt, missingLibreOfficeMessage(program), {}, true};
    }
};

}  // namespace veredan::testing
