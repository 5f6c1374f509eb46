/*
 * Words the refusal for a section that takes no cadastral data and starts the shared import driver
 * for first-generation files.
 */
#include "import/cadastral/first_generation_driver.h"

#include "import/cadastral/import_driver.h"

namespace veredan {

QString FirstGenerationRefusal(const QString& tabCaption, int kindCode) {
    static const QString kEndings[] = {
        QStringLiteral(" не предусмотрен импорт сведений кадастрового плана территории. Выберите графический "
                       "раздел и повторите операцию."),
        QStringLiteral(" не предусмотрен импорт сведений государственного кадастра недвижимости. Выберите "
                       "графический раздел и повторите операцию."),
        QStringLiteral(" не предусмотрен импорт сведений кадастрового паспорта. Выберите графический раздел и "
                       "повторите операцию."),
    };
    // A code outside 0 to 2 takes the first text, so -1 or 3 reads like 0 and the array is not
    // indexed out of bounds.
    const int ending = kindCode >= 0 && kindCode <= 2 ? kindCode : 0;
    return QStringLiteral("В данный раздел \"") + tabCaption + QLatin1Char('"') + kEndings[ending];
}

void FirstGenerationDriver::run(ImportSession& session, int kindCode) {
    // The null is the plan link: the shared driver imports only parcels for this generation.
    RunImportDriver(session, ImportGeneration::First, kindCode, {m_readers, m_styles, nullptr});
}

}  // namespace veredan
