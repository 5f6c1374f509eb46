#pragma once

#include <QString>
#include <array>

namespace veredan {

class SettingsStore;
class Prompts;

// The names the whole program shares. They are fixed for the run.
inline const QString kApplicationTitle = QStringLiteral("Вередан: Градостроительный план");
inline const QString kProgramVersion = QStringLiteral("4.12.8");
// The document extension in capitals; compared without regard to letter case.
inline const QString kDocExt = QStringLiteral("VRD");
inline const QString kPlansFolder = QStringLiteral("Планы ВРД");
inline const QString kDocumentsFolder = QStringLiteral("Документы ВРД");
inline const QString kTemplatesFolder = QStringLiteral("Шаблоны ВРД");
inline const QString kRastersFolder = QStringLiteral("Растры");
inline const QString kImportFolder = QStringLiteral("Импорт");
inline const QString kExportFolder = QStringLiteral("Экспорт");
inline const QString kNewPlanName = QStringLiteral("План");
// Default text of the settings window's service-address field.
inline const QString kServiceUrl = QStringLiteral("https://veredan.example/webservices/orv/");

// The point-symbol names in matching order are pointSymbolMatchingNames() of common/style_tables.h.

// What the running program hands to its windows and commands instead of
// globals: the program folder, the per-user settings and the prompts.
struct AppContext {
    QString programFolder;  // no trailing separator
    SettingsStore* settings = nullptr;
    Prompts* prompts = nullptr;

    QString folder(const QString& name) const { return programFolder + QLatin1Char('/') + name; }
};

}  // namespace veredan
