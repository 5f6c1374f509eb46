#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace veredan {

class Prompts;

// The text that tells the user a file could not be opened: the file's name,
// the folder it is in (so the user can open it from there) and the reason.
QString cannotOpenFileMessage(const QString& path, const QString& reason);

// Opens files with the desktop's application for their type through the
// launcher (xdg-open). The launcher is waited for without blocking: some
// desktops report a missing application only by its exit code, and without a
// desktop environment it runs the application itself until that ends. When
// the launcher cannot be started or ends with a failure, the user is told
// which file could not be opened and where it is.
//
// The launchers still running when the opener goes are ended and report
// nothing; the applications they started keep running.
class DesktopFileOpener final : public QObject {
public:
    explicit DesktopFileOpener(Prompts& prompts, QString launcher = QStringLiteral("xdg-open"));
    ~DesktopFileOpener() override;

    // Starts opening the file; false (the user told already) when the
    // launcher could not be started.
    bool open(const QUrl& url);

private:
    void reportFailure(const QUrl& url, const QString& reason);

    Prompts& m_prompts;
    QString m_launcher;
};

}  // namespace veredan
