#include <gtest/gtest.h>

#include <QPushButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>

#include "platform/prompts.h"
#include "platform/typed_file_name.h"
#include "support/shown_modal_windows.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

// The whole text typed is one name, quotes and blanks included; a relative
// name lies in the dialog's folder.
TEST(TypedFileName, TheWholeTextIsOneNameInTheDialogsFolder) {
    const QString folder = QStringLiteral("/планы/ВРД");
    const QString home = QStringLiteral("/home/u");
    const struct {
        const char* typed;
        const char* path;
    } cases[] = {
        {"a \"b\" c.vrd", "/планы/ВРД/a \"b\" c.vrd"},
        {"\"b\".vrd", "/планы/ВРД/\"b\".vrd"},
        {"a \"b\"", "/планы/ВРД/a \"b\""},
        {"\"a\" \"b\"", "/планы/ВРД/\"a\" \"b\""},
        {"Участки/ООО \"Берёзка\" №7 копия.vrd", "/планы/ВРД/Участки/ООО \"Берёзка\" №7 копия.vrd"},
        {"/mnt/общая/ООО \"Б\".vrd", "/mnt/общая/ООО \"Б\".vrd"},
        {"../Архив/a \"b\".vrd", "/планы/Архив/a \"b\".vrd"},
        {"Участки//a \"b\".vrd", "/планы/ВРД/Участки/a \"b\".vrd"},
        {"~/a \"b\".vrd", "/home/u/a \"b\".vrd"},
        {"~", "/home/u"},
        {"~a \"b\".vrd", "/планы/ВРД/~a \"b\".vrd"},  // a name, not another user's home
        {" a \"b\".vrd ", "/планы/ВРД/ a \"b\".vrd "},  // blanks are the name's own
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(typedFilePath(QString::fromUtf8(c.typed), folder, home), QString::fromUtf8(c.path)) << c.typed;
    }
}

// What happened in Qt's own file dialog that a test typed a name into.
struct DialogVisit {
    FileDialogResult result;
    bool buttonEnabled = false;  // the accept button, once the name was typed
    QStringList boxes;           // the texts of the messages the dialog showed
    QString folderLeft;          // the dialog's folder when it was left open and closed by the test
};

// Types a name into the dialog's name field key by key, as its user would,
// and presses Enter; a message the dialog shows then is answered with
// `answer`. A dialog still open after that is cancelled.
DialogVisit typeInFileDialog(const FileDialogRequest& request, const QString& typed,
                             QMessageBox::StandardButton answer = QMessageBox::Ok) {
    DialogVisit visit;
    testing::ShownModalWindows windows([&](QWidget& window) {
        if (auto* box = qobject_cast<QMessageBox*>(&window)) {
            visit.boxes << box->text();
            testing::pressBoxButton(window, answer);
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(&window);
        auto* field = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
        if (!field || !buttons) {
            window.close();
            return;
        }
        const QPointer<QFileDialog> standing(dialog);
        QApplication::setActiveWindow(dialog);
        field->setFocus();
        field->clear();
        for (const QChar key : typed) {
            QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
            QApplication::sendEvent(field, &down);
            QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(key));
            QApplication::sendEvent(field, &up);
        }
        const QPushButton* accept =
            buttons->button(request.save ? QDialogButtonBox::Save : QDialogButtonBox::Open);
        visit.buttonEnabled = accept && accept->isEnabled();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        if (standing && standing->isVisible()) {
            visit.folderLeft = standing->directory().absolutePath();
            standing->reject();
        }
    });
    QtPrompts prompts(nullptr, QStringLiteral("Вередан"));
    visit.result = prompts.chooseFiles(request);
    return visit;
}

// The file dialog of «Открыть» and «Сохранить как»: what is typed in the
// name field is the file chosen, never the quoted part of it that Qt's own
// dialog reads as a list of names.
class TypedNameInFileDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Участки")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Папка \"Х\"")));
        // The names Qt's dialog would make of the typed ones are there too.
        for (const char* name : {"b", "b.vrd", "Берёзка.vrd"}) testing::writeBytes(path(name), "not this");
    }

    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    FileDialogRequest request(bool save) const {
        FileDialogRequest request;
        request.title = save ? QStringLiteral("Сохранить как") : QStringLiteral("Открыть");
        request.filter = QStringLiteral("Градостроительный план (*.vrd)|*.vrd|Все файлы (*.*)|*.*");
        request.initialFolder = dir.path();
        request.save = save;
        return request;
    }

    QTemporaryDir dir;
};

const char* const kTypedNames[] = {
    "a \"b\" c.vrd",
    "\"b\".vrd",
    "a \"b\"",
    "Участки/ООО \"Берёзка\" №7 копия.vrd",
};

TEST_F(TypedNameInFileDialog, OpenTakesTheWholeTypedName) {
    for (const char* name : kTypedNames) testing::writeBytes(path(QString::fromUtf8(name)), "plan");
    for (const char* name : kTypedNames) {
        SCOPED_TRACE(name);
        const DialogVisit visit = typeInFileDialog(request(false), QString::fromUtf8(name));
        EXPECT_TRUE(visit.buttonEnabled);
        EXPECT_TRUE(visit.boxes.isEmpty()) << visit.boxes.join('|').toStdString();
        EXPECT_TRUE(visit.result.accepted);
        EXPECT_EQ(visit.result.files, QStringList{path(QString::fromUtf8(name))});
    }
    // An absolute path, typed whole.
    const QString absolute = path(QString::fromUtf8(kTypedNames[3]));
    EXPECT_EQ(typeInFileDialog(request(false), absolute).result.files, QStringList{absolute});
}

TEST_F(TypedNameInFileDialog, OpenTellsATypedNameThatIsNotThereAndEntersATypedFolder) {
    // Qt's dialog would open "b", which is there.
    DialogVisit visit = typeInFileDialog(request(false), QStringLiteral("x \"b\" y.vrd"));
    EXPECT_FALSE(visit.buttonEnabled);
    EXPECT_FALSE(visit.result.accepted);
    ASSERT_EQ(visit.boxes.size(), 1);
    EXPECT_TRUE(visit.boxes[0].startsWith(QStringLiteral("x \"b\" y.vrd\n"))) << visit.boxes[0].toStdString();

    visit = typeInFileDialog(request(false), QStringLiteral("Папка \"Х\""));
    EXPECT_TRUE(visit.boxes.isEmpty());
    EXPECT_FALSE(visit.result.accepted);
    EXPECT_EQ(visit.folderLeft, path(QStringLiteral("Папка \"Х\"")));
}

TEST_F(TypedNameInFileDialog, SaveTakesTheWholeTypedName) {
    for (const char* name : kTypedNames) {
        SCOPED_TRACE(name);
        const DialogVisit visit = typeInFileDialog(request(true), QString::fromUtf8(name));
        EXPECT_TRUE(visit.buttonEnabled);
        EXPECT_TRUE(visit.boxes.isEmpty()) << visit.boxes.join('|').toStdString();
        EXPECT_TRUE(visit.result.accepted);
        // The dialog adds no extension: the save command adds it to a name without one.
        EXPECT_EQ(visit.result.files, QStringList{path(QString::fromUtf8(name))});
    }
}

TEST_F(TypedNameInFileDialog, SaveAsksBeforeReplacingTheTypedFile) {
    const QString name = QString::fromUtf8(kTypedNames[0]);
    testing::writeBytes(path(name), "plan");
    DialogVisit visit = typeInFileDialog(request(true), name, QMessageBox::No);
    ASSERT_EQ(visit.boxes.size(), 1);
    EXPECT_TRUE(visit.boxes[0].startsWith(name + QLatin1Char(' '))) << visit.boxes[0].toStdString();
    EXPECT_FALSE(visit.result.accepted);

    visit = typeInFileDialog(request(true), name, QMessageBox::Yes);
    EXPECT_EQ(visit.boxes.size(), 1);
    EXPECT_TRUE(visit.result.accepted);
    EXPECT_EQ(visit.result.files, QStringList{path(name)});
}

// Choosing several files keeps Qt's list in quotes, which the dialog writes
// itself when several are picked.
TEST_F(TypedNameInFileDialog, SeveralFilesAreStillAQuotedList) {
    for (const char* name : {"c.vrd", "d.vrd"}) testing::writeBytes(path(name), "plan");
    FileDialogRequest several = request(false);
    several.multiSelect = true;
    const DialogVisit visit = typeInFileDialog(several, QStringLiteral("\"c.vrd\" \"d.vrd\""));
    EXPECT_TRUE(visit.result.accepted);
    EXPECT_EQ(visit.result.files, (QStringList{path("c.vrd"), path("d.vrd")}));
}

}  // namespace
}  // namespace veredan
