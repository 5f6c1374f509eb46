#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace veredan {

class Prompts;

inline const QString kUserManualFileName = QStringLiteral("Руководство пользователя.doc");

// The product words of a title: the trimmed text after its first ":" when
// the colon stands neither first nor last; otherwise the trimmed title.
QString productWords(const QString& title);

// Opens a file with the desktop's application for it; false on failure.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener desktopUrlOpener();

// Opens the user manual of the program folder with the desktop's application
// for it, or tells the user where the manual should be.
void openUserManual(const QString& programFolder, Prompts& prompts, const UrlOpener& open);

}  // namespace veredan
