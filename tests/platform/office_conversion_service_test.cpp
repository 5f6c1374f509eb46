/*
 * Runs three documents through a scripted worker that halts on the second, while a timer on the
 * window's thread watches the progress dialog and presses its button. The convertFiles call does
 * not return until the run ends, so the timer can fire only if events are still handled meanwhile.
 * A single conversion through the same service then shows that it works again after the cancel.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include "support/fake_office_worker.h"
#include "platform/office/libreoffice_profile.h"
#include "platform/office/office_conversion_service.h"
#include "platform/qt_long_work.h"
#include "support/shown_progress_dialog.h"

namespace veredan {
namespace {

// While LibreOffice works the window's thread keeps running and shows which
// document is converted; Cancel there stops the worker, keeping the documents
// it finished.
TEST(OfficeConversionService, ConvertsOffTheWindowThreadAndCancelKeepsWhatIsFinished) {
    testing::TempHome home;
    testing::FakeOfficeWorker fake(testing::kCopyingWorker);
    // Halting on the second copy keeps its name in the dialog until the presser sees it.
    qputenv("FAKE_HALT", "d2");
    QTemporaryDir dir;
    std::vector<OfficeFileJob> jobs;
    for (const QString name : {"План Титульный.odt", "План Чертеж.odt", "План ОКС.odt"}) {
        testing::writeBytes(dir.filePath(name), name.toUtf8());
        jobs.push_back({dir.filePath(name), dir.filePath(name + ".pdf")});
    }
    QWidget window;
    LibreOfficeConverter libreOffice;
    QtLongWorkRunner runner(&window, QStringLiteral("Печать"), 0);
    OfficeConversionService service(libreOffice, runner);

    int ticks = 0;
    QString label;
    QTimer presser;
    presser.setInterval(20);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        ++ticks;
        QProgressDialog* dialog = testing::shownProgressDialog();
        // A filled label means the button was already pressed, so later ticks do nothing. Ticks
        // before the dialog appears, or during the first document, are passed over too.
        if (!label.isEmpty() || !dialog || !dialog->labelText().contains(QStringLiteral("План Чертеж.odt"))) return;
        label = dialog->labelText();
        dialog->findChild<QPushButton*>()->click();
    });
    presser.start();
    QElapsedTimer timer;
    timer.start();
    const OfficeFilesConversion result = service.convertFiles(jobs, "pdf", OfficeSuiteProgram::Writer);
    qunsetenv("FAKE_HALT");
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_GT(ticks, 1);
    EXPECT_EQ(label, QStringLiteral("Преобразование в формат pdf: План Чертеж.odt"));
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.written, QStringList{jobs[0].target});
    EXPECT_FALSE(QFileInfo::exists(jobs[1].target));
    EXPECT_FALSE(QFileInfo::exists(jobs[2].target));

    // The stopped worker let go of the kept profile: the next one works in it.
    const OfficeConversion single = service.convert(jobs[0].source, "docx", OfficeSuiteProgram::Writer);
    // The worker only copies, so the "docx" holds the source's bytes, its own name; "none" turns a
    // failed conversion into a plain mismatch.
    EXPECT_EQ(single.bytes.value_or("none"), QByteArray("План Титульный.odt"));
    const QString record = QString::fromUtf8(testing::readBytes(fake.file("record")));
    // Each started worker records its profile's URL on a line of its own. Two matches mean both
    // used the standard folder; had it still been held, the second would have recorded another.
    EXPECT_EQ(record.count("\n" + QUrl::fromLocalFile(LibreOfficeProfile::standardFolder()).toString() + "\n"), 2);
}

}  // namespace
}  // namespace veredan
