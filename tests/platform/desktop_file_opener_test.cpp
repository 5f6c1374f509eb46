#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/desktop_file_opener.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// A launcher in place of xdg-open: records the argument it got, then runs the
// given shell lines.
class FakeLauncher {
public:
    explicit FakeLauncher(const QByteArray& lines) {
        m_path = m_dir.filePath("open");
        writeBytes(m_path, "#!/bin/sh\nprintf '%s' \"$1\" > '" + m_dir.filePath("argument").toLocal8Bit() + "'\n" +
                               lines + "\n");
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString path() const { return m_path; }
    QString argument() const { return QString::fromLocal8Bit(readBytes(m_dir.filePath("argument"))); }
    bool ran() const { return QFile::exists(m_dir.filePath("argument")); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Serves events until the condition holds; a launcher that never ends fails
// the test instead of hanging it.
template <typename Condition>
bool waitFor(Condition condition) {
    const QDeadlineTimer deadline(30000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

bool launchersEnded(const DesktopFileOpener& opener) {
    for (const QProcess* launcher : opener.findChildren<QProcess*>()) {
        if (launcher->state() != QProcess::NotRunning) return false;
    }
    return true;
}

struct LauncherCase {
    const char* name;
    QByteArray lines;
    bool told;
};

TEST(DesktopFileOpener, TellsWhichFileTheDesktopCouldNotOpenAndWhereItIs) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Документы ВРД");
    const QString document = folder + "/План 1 - Чертеж.docx";
    writeBytes(document, "document");

    const LauncherCase cases[] = {
        {"opened", "exit 0", false},
        {"no application for the type", "echo 'xdg-open: no method available' >&2; exit 3", true},
        {"the application failed", "exit 4", true},
        {"the launcher crashed", "kill -9 $$", true},
    };
    for (const LauncherCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLauncher launcher(c.lines);
        ScriptedPrompts prompts;
        if (c.told) prompts.then(Answer::Ok);
        DesktopFileOpener opener(prompts, launcher.path());
        EXPECT_TRUE(opener.open(QUrl::fromLocalFile(document)));
        ASSERT_TRUE(waitFor([&] { return launchersEnded(opener); }));
        // The path goes over whole: blanks and Cyrillic letters included.
        EXPECT_EQ(launcher.argument(), document);
        if (!c.told) {
            EXPECT_TRUE(prompts.messages().empty());
            continue;
        }
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.messages()[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(prompts.messages()[0].text,
                  "Не удается открыть файл \"План 1 - Чертеж.docx\" из папки \"" + folder +
                      "\". На компьютере нет программы, которая открывает файлы этого типа, или она не смогла "
                      "открыть файл. Откройте файл из этой папки сами.");
    }
}

TEST(DesktopFileOpener, WithoutTheLauncherNamesTheFileAndThePackageToInstall) {
    QTemporaryDir dir;
    const QString document = dir.filePath("Руководство пользователя.doc");
    writeBytes(document, "manual");
    ScriptedPrompts prompts;
    prompts.then(Answer::Ok);
    DesktopFileOpener opener(prompts, dir.filePath("no-such-launcher"));
    EXPECT_FALSE(opener.open(QUrl::fromLocalFile(document)));
    ASSERT_EQ(prompts.messages().size(), 1u);
    const QString text = prompts.messages()[0].text;
    EXPECT_TRUE(text.startsWith("Не удается открыть файл \"Руководство пользователя.doc\" из папки \"" + dir.path() +
                                "\"."))
        << text.toStdString();
    EXPECT_TRUE(text.contains("xdg-utils")) << text.toStdString();
}

TEST(DesktopFileOpener, ALauncherStillRunningWhenTheProgramClosesReportsNothing) {
    QTemporaryDir dir;
    const QString document = dir.filePath("План.docx");
    writeBytes(document, "document");
    // Without a desktop environment the launcher runs the application until
    // the user closes it; ended, it would count as failed.
    FakeLauncher launcher("exec sleep 600");
    ScriptedPrompts prompts;
    {
        DesktopFileOpener opener(prompts, launcher.path());
        EXPECT_TRUE(opener.open(QUrl::fromLocalFile(document)));
        ASSERT_TRUE(waitFor([&] { return launcher.ran(); }));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.messages().empty());
}

}  // namespace
}  // namespace veredan::testing
