#pragma once

class QCoreApplication;

namespace veredan {

// Loads Qt's own Russian texts (the buttons of message boxes, the file dialog) into the application,
// so no English word shows in a Russian editor. Returns false when the translation files are not installed;
// Qt's dialogs then stay in English and everything else works.
bool installRussianQtTranslations(QCoreApplication& application);

}  // namespace veredan
