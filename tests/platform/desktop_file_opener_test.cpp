#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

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

// A launcher that is there but cannot be started (its interpreter is
// missing) is told of in the program's words, naming it; the system's reason
// may follow, never the name of the call that failed.
TEST(DesktopFileOpener, ALauncherThatCannotStartIsToldOfInRussian) {
    QTemporaryDir dir;
    const QString document = dir.filePath("План 1 Титульный.odt");
    writeBytes(document, "document");
    const QString launcher = dir.filePath("open");
    writeBytes(launcher, "#!/no/such/interpreter\n");
    QFile::setPermissions(launcher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ScriptedPrompts prompts;
    prompts.then(Answer::Ok);
    DesktopFileOpener opener(prompts, launcher);
    EXPECT_FALSE(opener.open(QUrl::fromLocalFile(document)));
    ASSERT_EQ(prompts.messages().size(), 1u);
    const QString text = prompts.messages()[0].text;
    EXPECT_TRUE(text.startsWith("Не удается открыть файл \"План 1 Титульный.odt\" из папки \"" + dir.path() +
                                "\". Не удается запустить программу " + launcher + ": система не смогла ее запустить"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("exec")) << text.toStdString();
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

// The documents of one command are opened together: a desktop that cannot
// open them is told of in one message naming them and their folder, whether
// the launcher is missing or each one fails, and only when some do fail.
TEST(DesktopFileOpener, FilesOfOneCommandThatCannotBeOpenedAreToldOfOnce) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Документы ВРД");
    QList<QUrl> documents;
    for (const char* section : {"Титульный", "Участок", "ОКС", "Чертеж", "Сети"}) {
        const QString path = folder + "/План 1 " + section + ".odt";
        writeBytes(path, "document");
        documents << QUrl::fromLocalFile(path);
    }
    const QString names = "\"План 1 Титульный.odt\", \"План 1 Участок.odt\", \"План 1 ОКС.odt\", "
                          "\"План 1 Чертеж.odt\", \"План 1 Сети.odt\"";
    struct Case {
        const char* name;
        QByteArray lines;     // of the launcher; empty: no launcher
        QString told;         // the one message; empty: none
    };
    const Case cases[] = {
        {"no launcher", {},
         "Не удается открыть файлы " + names + " из папки \"" + folder + "\". Не найдена программа"},
        {"every opening fails", "exit 3",
         "Не удается открыть файлы " + names + " из папки \"" + folder +
             "\". На компьютере нет программы, которая открывает файлы этого типа, или она не смогла их открыть."},
        {"one opening fails", "case \"$1\" in *ОКС*) exit 4;; esac",
         "Не удается открыть файл \"План 1 ОКС.odt\" из папки \"" + folder + "\". На компьютере нет программы"},
        {"all opened", "exit 0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FakeLauncher> launcher;
        if (!c.lines.isEmpty()) launcher.emplace(c.lines);
        ScriptedPrompts prompts;
        if (!c.told.isEmpty()) prompts.then(Answer::Ok);
        DesktopFileOpener opener(prompts, launcher ? launcher->path() : dir.filePath("no-such-launcher"));
        EXPECT_EQ(opener.open(documents), launcher.has_value());
        ASSERT_TRUE(waitFor([&] { return launchersEnded(opener); }));
        QCoreApplication::processEvents();
        if (c.told.isEmpty()) {
            EXPECT_TRUE(prompts.messages().empty());
            continue;
        }
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_TRUE(prompts.messages()[0].text.startsWith(c.told)) << prompts.messages()[0].text.toStdString();
    }
}

}  // namespace
}  // namespace veredan::testing
