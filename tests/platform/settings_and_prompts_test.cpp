/*
 * Checks the settings store, the program folder and the prompts mostly by their outcome: files on
 * disk, returned strings and the rows of a live Qt dialog. File tests work in temporary folders
 * made anew for each test or case, and the settings tests close one store before opening another
 * on the same path, so what the second reads has been through the file. The filter tests turn
 * pipe-separated strings into dialog filters without opening a window. The dialog test does open
 * one: a timer started beforehand reads and closes it while the call that showed it is still
 * blocked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <sys/stat.h>

#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

TEST(SettingsStore, IniStoreKeepsTextValuesPerSectionAcrossInstances) {
    testing::TempHome home;
    const QString path = home.file("veredan.ini");
    {
        // The inner scope destroys this store before the next one opens the same path. There is no
        // sync() here, so the values must be written by closing alone.
        IniSettingsStore store(path);
        store.setValue(kSettingsSection, "MainLeft", "1200");
        // The key is Cyrillic and the value holds a comma and double quotes, which an INI writer
        // may need to escape; both must come back unchanged.
        store.setValue(kUserSection, QStringLiteral("ТЛНомер"), QStringLiteral("РФ-77 №1, \"а\""));
        store.setValue(kUserSection, "LastFiles0", "/home/u/Планы ВРД/План 1.vrd");
    }
    IniSettingsStore store(path);
    EXPECT_EQ(store.value(kSettingsSection, "MainLeft"), "1200");
    EXPECT_EQ(store.value(kUserSection, QStringLiteral("ТЛНомер")), QStringLiteral("РФ-77 №1, \"а\""));
    EXPECT_EQ(store.value(kUserSection, "LastFiles0"), QStringLiteral("/home/u/Планы ВРД/План 1.vrd"));
    EXPECT_EQ(store.value(kUserSection, "MainLeft", "default"), "default");  // sections are apart
    store.remove(kUserSection, "LastFiles0");
    EXPECT_EQ(store.value(kUserSection, "LastFiles0", "gone"), "gone");
}

// Returns the permission bits, the set-id and sticky bits among them, or -1 when stat fails, so a
// missing file can never pass for 0600.
int fileMode(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// The settings file holds the encrypted password: it is readable by its owner
// only, whether it is made now or was left readable by others before.
TEST(SettingsStore, TheIniFileIsKeptReadableByItsOwnerOnly) {
    struct Case {
        const char* name;
        bool existsBefore;
        bool syncs;  // written by sync() while the store is open, else when it closes
    } cases[] = {
        {"a new file in a new folder, written on closing", false, false},
        {"a new file, written by sync", false, true},
        {"a file readable by others before", true, false},
    };
    // The length is given outright: four letters and two control bytes make 6. Bytes 1 and 2 are
    // not printable, so the store must carry more than plain text.
    const QByteArray record("VRD1\x01\x02", 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempHome home;
        const QString path = home.file("config/nested/veredan.ini");
        if (c.existsBefore) {
            // The chmod after the write sets exactly 0644 whatever the umask was, so a later 0600
            // can only come from the store.
            testing::writeBytes(path, "[Settings]\nMainLeft=5\n");
            ::chmod(QFile::encodeName(path).constData(), 0644);
        }
        {
            IniSettingsStore store(path);
            store.setBytesValue(kSettingsSection, QStringLiteral("МППароль"), record);
            if (c.syncs) {
                store.sync();
                // Checked while the store is still open: the mode must be right as soon as sync()
                // has written, not only after closing.
                EXPECT_EQ(fileMode(path), 0600);
            }
        }
        EXPECT_EQ(fileMode(path), 0600);
        IniSettingsStore again(path);
        EXPECT_EQ(again.bytesValue(kSettingsSection, QStringLiteral("МППароль")), record);
        // Tightening the mode must not cost the old content: the value written before the store
        // opened is still there beside the new record.
        if (c.existsBefore) {
            EXPECT_EQ(again.value(kSettingsSection, "MainLeft"), "5");
        }
    }
}

TEST(ProgramFolder, FollowsVeredanHomeAndSeedsWithoutOverwriting) {
    testing::TempHome home;
    EXPECT_EQ(programFolder(), QDir(home.path()).absolutePath());

    QTemporaryDir defaults;
    testing::writeBytes(defaults.filePath("tabl.txt"), "shipped");
    testing::writeBytes(defaults.filePath(QStringLiteral("Шаблоны ВРД/a.ott")), "template");
    testing::writeBytes(home.file("tabl.txt"), "user's own");

    // Two files are offered but tabl.txt already exists, so only the template is copied and the
    // result is 1. Its subfolder is not in the home beforehand.
    EXPECT_EQ(seedProgramFolder(home.path(), defaults.path()), 1);
    EXPECT_EQ(testing::readBytes(home.file("tabl.txt")), QByteArray("user's own"));
    EXPECT_EQ(testing::readBytes(home.file(QStringLiteral("Шаблоны ВРД/a.ott"))), QByteArray("template"));
}

TEST(Prompts, ConvertsPipeFiltersToQtNameFilters) {
    EXPECT_EQ(qtFileFilters(QStringLiteral("Документ ВРД|*.vrd|Все файлы|*.*")),
              (QStringList{QStringLiteral("Документ ВРД (*.vrd)"), QStringLiteral("Все файлы (*.*)")}));
    // Semicolons become single blanks, and the blank already after the second semicolon is not
    // doubled.
    EXPECT_EQ(qtFileFilters(QStringLiteral("Растры|*.bmp;*.jpg; *.tif")), QStringList{"Растры (*.bmp *.jpg *.tif)"});
    EXPECT_TRUE(qtFileFilters(QString()).isEmpty());
    // A description with no pattern part yields no filter at all, rather than one with empty
    // parentheses.
    EXPECT_TRUE(qtFileFilters(QStringLiteral("описание без шаблона")).isEmpty());
}

TEST(Prompts, FileDialogFiltersMatchExtensionsInAnyCase) {
    const QStringList filters =
        caseInsensitiveFileFilters(QStringLiteral("Шаблоны документов MS Word (*.dot)|*.dot|Все файлы (*.*)|*.*|"));
    // The trailing pipe must not add a third filter. This is an ASSERT because the lines below
    // index the list.
    ASSERT_EQ(filters.size(), 2);
    // Unlike qtFileFilters, the patterns are added even though the description shows them. Qt
    // reads the last parentheses as the patterns, so the bracketed form is the one that filters.
    EXPECT_EQ(filters[0], QStringLiteral("Шаблоны документов MS Word (*.dot) (*.[dD][oO][tT])"));
    // "*.*" would pass over names without a dot ("kladr"): every file is meant.
    EXPECT_EQ(filters[1], QStringLiteral("Все файлы (*.*) (*)"));
    // The converted expression is anchored at both ends, which is why "a.dotx" fails, and it is
    // case sensitive, so any tolerance of case comes from the pattern itself.
    const auto matches = [](const QString& pattern, const QString& name) {
        return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch();
    };
    const QString dot = caseInsensitivePattern(QStringLiteral("*.dot"));
    for (const char* name : {"ЧЕРТЕЖ.DOT", "чертеж.dot", "План.Dot"}) EXPECT_TRUE(matches(dot, QString::fromUtf8(name))) << name;
    for (const char* name : {"ЧЕРТЕЖ.DOC", "a.dotx", "dot"}) EXPECT_FALSE(matches(dot, QString::fromUtf8(name))) << name;
}

TEST(Prompts, ADescriptionThatShowsItsPatternsIsNotGivenThemTwice) {
    // Parentheses that name every pattern are kept as written, whether blanks, semicolons or
    // commas separate them.
    const struct {
        const char* filter;
        const char* shown;
    } cases[] = {
        {"Градостроительный план (*.vrd)|*.vrd", "Градостроительный план (*.vrd)"},
        {"Все файлы (*.*)|*.*|", "Все файлы (*.*)"},
        {"Растры (*.bmp *.jpg)|*.bmp;*.jpg", "Растры (*.bmp *.jpg)"},
        {"Растры (*.bmp; *.jpg)|*.bmp;*.jpg", "Растры (*.bmp; *.jpg)"},
        {"Растры (*.bmp, *.jpg, *.gif)|*.bmp;*.jpg;*.gif", "Растры (*.bmp, *.jpg, *.gif)"},
        // The dialog matches any letter case, so "*.XML" shows "*.xml" too.
        {"Файлы XML (*.XML)|*.xml;*.XML", "Файлы XML (*.XML)"},
        // Parentheses that show only some of the patterns show them all instead.
        {"Файлы Microsoft Excel (*.xls)|*.xls;*.xlsx|", "Файлы Microsoft Excel (*.xls *.xlsx)"},
        {"Растры (*.bmp)|*.bmp;*.jpg", "Растры (*.bmp *.jpg)"},
        // Parentheses that are not patterns: the patterns are added.
        {"Документ (старый формат)|*.doc", "Документ (старый формат) (*.doc)"},
        {"Образ документа (pdf)|*.pdf;", "Образ документа (pdf) (*.pdf)"},
    };
    for (const auto& c : cases) {
        // Comparing with a list of one also proves that a trailing pipe adds no empty second
        // filter.
        EXPECT_EQ(qtFileFilters(QString::fromUtf8(c.filter)), QStringList{QString::fromUtf8(c.shown)}) << c.filter;
    }
}

// Qt's own file dialog (the one that shows where the desktop offers none)
// words the sizes and times of the files it lists and the kind of its
// folders in Russian, whatever the
// system's locale, in the open and the save dialog alike.
TEST(Prompts, TheFileDialogShowsSizesAndTimesInRussian) {
    QTemporaryDir dir;
    const QString plan = dir.filePath(QStringLiteral("План.vrd"));
    // 1536 bytes are 1.5 times 1024, hence "1,50 КБ" below, with the Russian decimal comma.
    testing::writeBytes(plan, QByteArray(1536, 'x'));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Архив")));
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        QString size, time, folderKind;
        // Once the limit has passed, the timer rejects the dialog even if nothing was read, so the
        // test fails on empty strings instead of hanging.
        QDeadlineTimer limit(30000);
        QTimer look;
        look.setInterval(20);
        // chooseFiles() blocks in the dialog's own event loop, where this timer still fires. It
        // polls because the dialog fills its list in the background, so early ticks may find no
        // rows.
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            const auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            for (int row = 0; view && row < view->model()->rowCount(view->rootIndex()); ++row) {
                const QModelIndex name = view->model()->index(row, 0, view->rootIndex());
                // Columns are 0 name, 1 size, 2 kind and 3 time. The folder must be looked at
                // before the next line skips every row but the plan's.
                if (name.data().toString() == QStringLiteral("Архив")) folderKind = name.siblingAtColumn(2).data().toString();
                if (name.data().toString() != QFileInfo(plan).fileName()) continue;
                size = name.siblingAtColumn(1).data().toString();
                time = name.siblingAtColumn(3).data().toString();
            }
            if ((!size.isEmpty() && !folderKind.isEmpty()) || limit.hasExpired()) dialog->reject();
        });
        look.start();
        QtPrompts prompts(nullptr, QStringLiteral("Вередан"));
        FileDialogRequest request;
        request.filter = QStringLiteral("Градостроительный план (*.vrd)|*.vrd|");
        request.initialFolder = dir.path();
        request.save = save;
        // The timer ends the dialog by rejecting it, so a refusal is the expected result here.
        EXPECT_FALSE(prompts.chooseFiles(request).accepted);
        EXPECT_EQ(size.toStdString(), "1,50 КБ");
        EXPECT_EQ(folderKind.toStdString(), "Папка");
        EXPECT_EQ(time.toStdString(),
                  russian.toString(QFileInfo(plan).lastModified(), QLocale::ShortFormat).toStdString());
    }
}

TEST(Prompts, ScriptedPromptsAnswerInOrderAndRecordQuestions) {
    testing::ScriptedPrompts prompts;
    // Answers are queued in the order the questions will come, each of the type its question
    // returns; Cancelled comes back as an empty optional from chooseFolder().
    prompts.then(Answer::Yes).then(QStringLiteral("План 5")).then(testing::ScriptedPrompts::Cancelled{});
    EXPECT_EQ(prompts.message({QStringLiteral("Сохранить?"), MessageButtons::YesNoCancel}), Answer::Yes);
    EXPECT_EQ(prompts.inputText(QStringLiteral("Имя:"), QString()), std::optional<QString>("План 5"));
    EXPECT_FALSE(prompts.chooseFolder(QStringLiteral("Выберите папку:"), QString()).has_value());
    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_EQ(prompts.asked().size(), 3);
    EXPECT_EQ(prompts.messages().front().buttons, MessageButtons::YesNoCancel);
}

}  // namespace
}  // namespace veredan
