#pragma once

#include <QString>

namespace veredan {

// The last-used folders and the last line width, kept for the run by the
// window that owns them (stored back when the main window closes) and read
// and moved by the file and folder pickers.
struct RememberedFolders {
    QString sOpenPath;      // start folder of the plan open dialog
    QString sOpenRisPath;   // start folder of picture and file dialogs; the folder of the last chosen file
    QString sImpPath;
    QString sExpPath;
    QString sTmpPath;       // the folder of the last chosen template
    QString sOpenXMLPath;
    QString sTxtLineW;
    QString sFieldFolder;   // the folder of the last folder choice for a field (not stored)
};

}  // namespace veredan
