/*
 * Runs office conversions through the runner and settles what a caller gets when Cancel was
 * pressed. The converter reports to the progress the runner supplies; the one passed by the caller
 * is ignored.
 */
#include "platform/office/office_conversion_service.h"

#include <QDir>

namespace veredan {

OfficeConversion OfficeConversionService::convert(const QString& sourcePath, const QString& targetFormat,
                                                  OfficeSuiteProgram program, WorkProgress&) {
    // Filled by reference from inside the work, so it is read only after run() has returned.
    OfficeConversion result;
    const bool finished = m_runner.run([&](WorkProgress& watched) {
        result = m_converter.convert(sourcePath, targetFormat, program, watched);
    });
    // A result the converter itself marked as cancelled is kept, along with its own error text.
    if (!finished && !result.cancelled) {
        // Cancel came as the conversion ended: its result is not wanted.
        result = OfficeConversion{};
        result.cancelled = true;
        result.error = QStringLiteral("Преобразование файла %1 прервано.").arg(QDir::toNativeSeparators(sourcePath));
    }
    return result;
}

OfficeFilesConversion OfficeConversionService::convertFiles(const std::vector<OfficeFileJob>& jobs,
                                                            const QString& targetFormat, OfficeSuiteProgram program,
                                                            WorkProgress&) {
    OfficeFilesConversion result;
    const bool finished = m_runner.run([&](WorkProgress& watched) {
        result = m_converter.convertFiles(jobs, targetFormat, program, watched);
    });
    // Whatever was written stays written, also when Cancel came late.
    if (!finished) result.cancelled = true;
    // Unlike convert(), this keeps the converter's result on a late Cancel and only marks it
    // cancelled.
    return result;
}

}  // namespace veredan
