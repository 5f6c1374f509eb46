#include <gtest/gtest.h>

#include <cups/cups.h>

#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include "platform/printing/cups_printer.h"
#include "platform/printing/watched_system_printer.h"
#include "platform/qt_long_work.h"
#include "support/office_programs.h"
#include "support/private_cups_server.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

// The editor's print runs off the window's thread through its long work: the
// window's thread is told of each stage (which printer is awaited), and
// Cancel pressed while the printer is awaited cancels the job.
TEST(WatchedSystemPrinter, RunsOffTheWindowsThreadAndCancelThereCancelsTheJob) {
    VEREDAN_NEEDS_OFFICE_PROGRAMS(testing::OfficeProgram::PrintServer);
    testing::PrivateCupsServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    ASSERT_TRUE(server.addQueue("Slow", true, testing::unansweredPrinterDevice())) << server.error().toStdString();
    QTemporaryDir folder;
    const QString pdf = folder.filePath("План Чертеж.odt.pdf");
    testing::writeBytes(pdf, "%PDF-1.4\n%%EOF\n");

    QWidget window;
    QtLongWorkRunner runner(&window, QStringLiteral("Печать"));
    QStringList stages;
    bool toldOnWindowThread = true;
    runner.watchProgress([&](const QString& stage, qint64) {
        stages << stage;
        toldOnWindowThread = toldOnWindowThread && QThread::currentThread() == window.thread();
        if (stage.endsWith(QStringLiteral("ожидание ответа принтера"))) {
            EXPECT_TRUE(cancelLongWork());
        }
    });
    CupsPrinter cups(600000);  // the printer never answers: only Cancel ends the wait
    WatchedSystemPrinter printer(cups, runner);
    const PrintRun run = printer.printOnDefaultPrinter({{pdf, "План Чертеж.odt"}});

    EXPECT_EQ(run.end, PrintEnd::Cancelled);
    EXPECT_EQ(stages, (QStringList{"Печать: соединение со службой печати", "Печать на принтере Slow: План Чертеж.odt",
                                   "Печать на принтере Slow: ожидание ответа принтера"}));
    EXPECT_TRUE(toldOnWindowThread);
    const auto jobs = server.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_CANCELED);
}

}  // namespace
}  // namespace veredan
