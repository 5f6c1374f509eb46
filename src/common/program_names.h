#pragma once

#include <QString>

namespace veredan {

// The names the whole program shares. They are fixed for the run and used by
// every layer: window captions, file headers, working folders.
inline const QString kApplicationTitle = QStringLiteral("Вередан: Градостроительный план");
// Major, minor and revision, decimal, without leading zeros.
inline const QString kProgramVersion = QStringLiteral("4.12.8");
// The document extension in capitals; compared without regard to letter case.
inline const QString kDocExt = QStringLiteral("VRD");
inline const QString kPlansFolder = QStringLiteral("Планы ВРД");
inline const QString kDocumentsFolder = QStringLiteral("Документы ВРД");
inline const QString kTemplatesFolder = QStringLiteral("Шаблоны ВРД");
inline const QString kRastersFolder = QStringLiteral("Растры");
inline const QString kImportFolder = QStringLiteral("Импорт");
inline const QString kExportFolder = QStringLiteral("Экспорт");
// Signed documents, ZIP archives and their protocols.
inline const QString kArchiveFolder = QStringLiteral("Архив");
inline const QString kNewPlanName = QStringLiteral("План");
// The program's web-service base address.
inline const QString kServiceUrl = QStringLiteral("https://veredan.example/webservices/orv/");

}  // namespace veredan
