// Qt's own dialogs speak Russian once the editor loads Qt's translations.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include "platform/qt_translations.h"

namespace veredan {
namespace {

// Drops the '&' that marks a button's shortcut key, so "&Да" compares equal to "Да".
QString shown(const QString& buttonText) { return QString(buttonText).remove(QLatin1Char('&')); }

// Installs the translations on the one application object before each test and takes them off
// afterwards. When the installation fails, the fatal assertion skips the test body, but TearDown
// still runs.
class QtTranslations : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(installRussianQtTranslations(*qApp)) << "scripts/setup.sh installs Qt's translations";
    }
    void TearDown() override {
        // The other tests of this program expect Qt's untranslated texts.
        for (QTranslator* translator : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
            // Translators are found as direct children of the application, so one with another
            // parent would stay installed and change the texts later tests see.
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

TEST_F(QtTranslations, MessageBoxButtonsAreRussian) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Вередан"), QStringLiteral("Сохранить изменения?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    EXPECT_EQ(shown(box.button(QMessageBox::Yes)->text()), QStringLiteral("Да"));
    EXPECT_EQ(shown(box.button(QMessageBox::No)->text()), QStringLiteral("Нет"));
    EXPECT_EQ(shown(box.button(QMessageBox::Cancel)->text()), QStringLiteral("Отмена"));
    EXPECT_EQ(shown(box.button(QMessageBox::Ok)->text()), QStringLiteral("OK"));
}

TEST_F(QtTranslations, FileDialogIsRussian) {
    QFileDialog dialog(nullptr, QStringLiteral("Открыть план"));
    // Qt's own widget dialog is needed here: a native one has no child buttons or labels to look
    // up.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // show() returns at once, where exec() would block the test waiting for a user.
    dialog.show();
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(shown(buttons->button(QDialogButtonBox::Open)->text()), QStringLiteral("Открыть"));
    EXPECT_EQ(shown(buttons->button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Отмена"));
    QStringList labels;
    // Gathers the text of every label, so the check needs no internal widget name and a failure
    // can print what was found.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << shown(label->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("Имя файла:"))) << labels.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(labels.contains(QStringLiteral("File name:")));
    dialog.hide();
}

}  // namespace
}  // namespace veredan
