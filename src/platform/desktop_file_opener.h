#pragma once

#include <QObject>
#include <QString>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace veredan {

class Prompts;

// The text that tells the user a file could not be opened: the file's name,
// the folder it is in (so the user can open it from there) and the reason.
QString cannotOpenFileMessage(const QString& path, const QString& reason);
// The same for several files of one folder (the first file's folder): their
// names, the folder and the reason, in one text.
QString cannotOpenFilesMessage(const QStringList& paths, const QString& reason);

// Opens the files one command has written with the desktop's applications;
// false when some were not opened (the user is told, once for them all).
using FilesOpener = std::function<bool(const QList<QUrl>&)>;

// Opens files with the desktop's application for their type through the
// launcher (xdg-open). The launcher is waited for without blocking: some
// desktops report a missing application only by its exit code, and without a
// desktop environment it runs the application itself until that ends. When
// the launcher cannot be started or ends with a failure, the user is told
// which file could not be opened and where it is.
//
// The files of one call are opened together: whatever fails among them is
// told in one message, once all their launchers have ended, so a desktop that
// cannot open documents is told of once per command, not once per document.
//
// The launchers still running when the opener goes are ended and report
// nothing; the applications they started keep running.
class DesktopFileOpener final : public QObject {
public:
    explicit DesktopFileOpener(Prompts& prompts, QString launcher = QStringLiteral("xdg-open"));
    ~DesktopFileOpener() override;

    // Starts opening the file; false (the user told already) when the
    // launcher could not be started.
    bool open(const QUrl& url) { return open(QList<QUrl>{url}); }
    // Starts opening the files; false (the user told already) when a
    // launcher could not be started: the files left are not tried.
    bool open(const QList<QUrl>& urls);

private:
    struct Opening;
    void launcherEnded(const std::shared_ptr<Opening>& opening);
    void reportFailure(const QList<QUrl>& urls, const QString& reason);

    Prompts& m_prompts;
    QString m_launcher;
};

}  // namespace veredan
