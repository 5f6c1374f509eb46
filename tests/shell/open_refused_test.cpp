// A file that is not a plan, chosen in the open dialog of the real window, is refused and the plan on
// screen stays as it was.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStatusBar>

#include "document/element_numbers.h"
#include "shell/document_commands.h"
#include "shell/main_window.h"
#include "shell/open_document.h"
#include "shell_fixture.h"

namespace veredan::testing {
namespace {

TEST(OpenRefused, RandomBytesAreNoPlanAndTheOpenPlanIsKept) {
    ShellFixture shell;
    MainWindow& window = shell.create();
    OpenDocument* document = attachOpenDocument(window);
    window.load();
    window.resize(1100, 800);
    window.show();

    auto* number = qobject_cast<QLineEdit*>(document->pages().control(
        elementNumber(1, document->definition().НомерЗакладки(QStringLiteral("ТЛНомер"))), kElementMain));
    ASSERT_NE(number, nullptr);
    number->setText(QStringLiteral("77:01:0004012:15-ГП"));
    window.setModified(true);
    const QString planName = window.fileNameBox()->text();
    const QString title = window.windowTitle();

    QByteArray noise(2048, '\0');
    for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
    const QString path = shell.home.file(QStringLiteral("снимок.vrd"));
    writeBytes(path, noise);

    shell.prompts.then(Answer::No);  // do not save the changed plan first
    shell.prompts.thenFiles({path});
    shell.prompts.then(Answer::Ok);  // the message that the file was not opened
    window.documentCommands()->openCommand();

    EXPECT_TRUE(shell.prompts.allAnswered());
    ASSERT_FALSE(shell.prompts.asked().isEmpty());
    EXPECT_TRUE(shell.prompts.asked().last().contains(path)) << shell.prompts.asked().last().toStdString();
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Файл не открыт."));
    EXPECT_EQ(number->text(), QStringLiteral("77:01:0004012:15-ГП"));
    EXPECT_EQ(window.fileNameBox()->text(), planName);
    EXPECT_EQ(window.windowTitle(), title);
    EXPECT_TRUE(window.isModified());
    EXPECT_TRUE(window.documentCommands()->documentFile().isEmpty());
}

}  // namespace
}  // namespace veredan::testing
