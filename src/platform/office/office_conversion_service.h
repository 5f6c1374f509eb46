#pragma once

#include "platform/long_work.h"
#include "platform/office/office_converter.h"

namespace veredan {

// The editor's office conversions: each call of the converter runs through
// the progress layer, off the window's thread, with its progress shown and
// Cancel offered, so the window never waits on LibreOffice. What the runner
// watches replaces the progress a caller passes.
class OfficeConversionService final : public OfficeConverter {
public:
    OfficeConversionService(OfficeConverter& converter, LongWorkRunner& runner)
        : m_converter(converter), m_runner(runner) {}
    using OfficeConverter::convert;
    using OfficeConverter::convertFiles;

    OfficeConversion convert(const QString& sourcePath, const QString& targetFormat, OfficeSuiteProgram program,
                             WorkProgress& progress) override;
    OfficeFilesConversion convertFiles(const std::vector<OfficeFileJob>& jobs, const QString& targetFormat,
                                       OfficeSuiteProgram program, WorkProgress& progress) override;

private:
    OfficeConverter& m_converter;
    LongWorkRunner& m_runner;
};

}  // namespace veredan
