#pragma once

#include <QString>

namespace veredan {

// The settings of the "Настройки" section that say where documents go.
struct DocumentFolderSettings {
    QString documentsPath;       // МППутьДокументы
    bool allFilesInOneFolder = false;  // МПВсеФайлыОдинПуть
    QString planPath;            // МППутьПлана
    bool autoSave = true;        // МПАвтоСохранение
    bool keepCopies = true;      // МПСохранятьКопии
};

struct DocumentFolder {
    QString path;
    QString status;  // said in the status bar when a named folder is not used
};

// The folder printed documents are written to: the plan's own folder when all
// files go into one, else the documents path, else "Документы ВРД" under the
// program folder. A named folder is used only when it exists (a received plan
// may name a folder of another computer). Without automatic saving the
// documents go into temporaryFolder.
DocumentFolder printedDocumentsFolder(const QString& programFolder, const DocumentFolderSettings& settings,
                                      const QString& temporaryFolder);

// "<folder>/<plan> <caption without *>[ <copy>].<extension>"; the copy only
// after the first.
QString printedDocumentPath(const QString& folder, const QString& planName, const QString& kindCaption, int copy,
                            const QString& extension);

// The PDF of a printed document, beside it: its whole file name and ".pdf"
// ("План Чертеж (2).odt.pdf"). Documents of one section by other routes, and
// numbered copies, each get their own.
QString printedPdfPath(const QString& documentPath);

// With keepCopies an existing document is kept and the next numbered copy
// "<name> (N).<ext>" is written, N one above the newest; else the path itself.
QString printedDocumentTarget(const QString& path, bool keepCopies);

}  // namespace veredan
