#include <gtest/gtest.h>

#include <cups/cups.h>

#include <QTemporaryDir>

#include <functional>
#include <thread>

#include "platform/printing/cups_printer.h"
#include "platform/printing/print_run_text.h"
#include "support/office_programs.h"
#include "support/private_cups_server.h"
#include "support/scripted_work.h"
#include "support/temp_home.h"

// The CUPS printer against a CUPS server of the test's own (cupsd and CUPS's
// administration tools; skipped without them).
namespace veredan {
namespace {

using testing::PrivateCupsServer;

class CupsPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        VEREDAN_NEEDS_OFFICE_PROGRAMS(testing::OfficeProgram::PrintServer);
        ASSERT_TRUE(server.start()) << server.error().toStdString();
    }
    // A PDF of its own bytes for each name, of at least `size` bytes.
    std::vector<PrintDocument> pdfs(const QStringList& names, qsizetype size = 0) {
        std::vector<PrintDocument> documents;
        for (const QString& name : names) {
            const QString path = folder.filePath(name + ".pdf");
            QByteArray bytes = "%PDF-1.4\n% " + name.toUtf8() + "\n";
            while (bytes.size() < size) bytes += "% " + QByteArray(76, 'x') + "\n";
            testing::writeBytes(path, bytes + "%%EOF\n");
            documents.push_back({path, name + ".odt"});
        }
        return documents;
    }
    // A print as the editor runs one, on a thread of its own: CUPS reads
    // there the settings this test made for it.
    PrintRun print(const std::vector<PrintDocument>& documents, WorkProgress& progress, int answerWaitMs = 60000) {
        PrintRun run;
        std::thread printing([&] { run = CupsPrinter(answerWaitMs).printOnDefaultPrinter(documents, progress); });
        printing.join();
        return run;
    }
    PrintRun print(const std::vector<PrintDocument>& documents) {
        SilentProgress progress;
        return print(documents, progress);
    }
    bool administer(const QString& tool, const QStringList& arguments) {
        const bool done = server.administer(tool, arguments);
        EXPECT_TRUE(done) << server.error().toStdString();
        return done;
    }

    PrivateCupsServer server;
    QTemporaryDir folder;
};

// Each PDF becomes a job of its own on the default destination, named after
// its document, holding the PDF's bytes as they were; the print waits until
// the printer has finished them.
TEST_F(CupsPrinting, EachPdfIsAJobOfItsOwnOnTheDefaultDestination) {
    ASSERT_TRUE(server.addQueue("Office", true)) << server.error().toStdString();
    ASSERT_TRUE(server.addQueue("Other", false)) << server.error().toStdString();
    const std::vector<PrintDocument> documents = pdfs({"План Титульный", "План Чертеж"});
    const PrintRun run = print(documents);
    EXPECT_EQ(run.end, PrintEnd::Printed) << run.reason.toStdString();
    EXPECT_EQ(run.printer, "Office");
    EXPECT_EQ(run.accepted, (QStringList{"План Титульный.odt", "План Чертеж.odt"}));
    EXPECT_EQ(run.server, server.socketPath());
    const auto jobs = server.jobs();
    ASSERT_EQ(jobs.size(), 2u);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(jobs[i].queue, "Office");
        EXPECT_EQ(jobs[i].title, documents[i].title);
        EXPECT_EQ(jobs[i].state, IPP_JSTATE_COMPLETED);
        EXPECT_EQ(server.jobDocument(jobs[i].id), testing::readBytes(documents[i].pdfPath));
    }
    const PrintRunText told = printRunText(run);
    EXPECT_EQ(told.status, "Отправлено на принтер Office: План Титульный.odt, План Чертеж.odt.");
    EXPECT_TRUE(told.message.isEmpty());
}

// The user's own default (lpoptions) comes before the server's, as for the
// system's own programs.
TEST_F(CupsPrinting, TheUsersOwnDefaultComesBeforeTheServers) {
    ASSERT_TRUE(server.addQueue("Office", true)) << server.error().toStdString();
    ASSERT_TRUE(server.addQueue("Home", false)) << server.error().toStdString();
    server.setUserDefault("Home");
    const PrintRun run = print(pdfs({"План"}));
    EXPECT_EQ(run.end, PrintEnd::Printed) << run.reason.toStdString();
    EXPECT_EQ(run.printer, "Home");
    const auto jobs = server.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].queue, "Home");
}

// A print that does not reach the printer is told as what it is, with
// CUPS's own words, and the Russian text says what to do.
struct FailedPrint {
    const char* name;
    std::function<bool(PrivateCupsServer&)> prepare;  // false: the server could not be prepared
    bool unreadablePdf;
    PrintEnd end;
    QString document;          // the document the failure names
    QString reasonPart;        // CUPS's words hold it
    int jobsLeft;              // jobs the server keeps
    QString statusStart;       // of the status
    QString advice;            // the message says what to do
};

void PrintTo(const FailedPrint& failure, std::ostream* out) { *out << failure.name; }

class CupsPrintFailures : public CupsPrinting, public ::testing::WithParamInterface<FailedPrint> {};

TEST_P(CupsPrintFailures, AreToldAsWhatTheyAreWithCupsWords) {
    const FailedPrint& c = GetParam();
    ASSERT_TRUE(c.prepare(server)) << server.error().toStdString();
    std::vector<PrintDocument> documents = pdfs({"План Чертеж", "План ОКС"});
    if (c.unreadablePdf) documents[0].pdfPath = folder.filePath("absent.pdf");
    const PrintRun run = print(documents);
    EXPECT_EQ(run.end, c.end) << run.reason.toStdString();
    EXPECT_EQ(run.document, c.document);
    EXPECT_TRUE(run.reason.contains(c.reasonPart)) << run.reason.toStdString();
    EXPECT_TRUE(run.accepted.isEmpty() || c.end == PrintEnd::JobWaiting) << run.accepted.join(", ").toStdString();
    const auto jobs = server.jobs();
    EXPECT_EQ(int(jobs.size()), c.jobsLeft);
    if (c.end == PrintEnd::JobWaiting) {
        ASSERT_FALSE(jobs.empty());
        EXPECT_EQ(run.job, jobs.front().id);
        EXPECT_EQ(jobs.front().state, IPP_JSTATE_PENDING);
    }
    EXPECT_EQ(run.server, server.socketPath());
    const PrintRunText told = printRunText(run);
    EXPECT_TRUE(told.status.startsWith(c.statusStart)) << told.status.toStdString();
    if (c.end == PrintEnd::ServiceUnreachable) {
        EXPECT_TRUE(told.message.contains(server.socketPath())) << told.message.toStdString();
    }
    EXPECT_TRUE(told.message.contains(c.advice)) << told.message.toStdString();
    EXPECT_EQ(told.reason, run.reason);
}

bool officeQueue(PrivateCupsServer& server, bool serverDefault) { return server.addQueue("Office", serverDefault); }

INSTANTIATE_TEST_SUITE_P(
    CupsPrinting, CupsPrintFailures,
    ::testing::Values(
        FailedPrint{"NoDefaultDestination", [](PrivateCupsServer& s) { return officeQueue(s, false); }, false,
                    PrintEnd::NoDefaultPrinter, {}, "No default destination", 0,
                    "Не напечатано: не выбран принтер по умолчанию", "lpoptions -d"},
        FailedPrint{"UsersDefaultIsGone",
                    [](PrivateCupsServer& s) {
                        s.setUserDefault("Gone");
                        return officeQueue(s, true);
                    },
                    false, PrintEnd::NoDefaultPrinter, {}, "does not exist", 0,
                    "Не напечатано: не выбран принтер по умолчанию", "выбранный принтер не найден"},
        FailedPrint{"ServerDown",
                    [](PrivateCupsServer& s) {
                        s.stop();
                        return true;
                    },
                    false, PrintEnd::ServiceUnreachable, {}, "", 0, "Не напечатано: служба печати CUPS не запущена",
                    "sudo systemctl start cups"},
        FailedPrint{"RejectingQueue",
                    [](PrivateCupsServer& s) {
                        return officeQueue(s, true) &&
                               s.administer("cupsreject", {"-r", "Бумага кончилась", "Office"});
                    },
                    false, PrintEnd::Refused, "План Чертеж.odt", "Destination \"Office\" is not accepting jobs. Бумага кончилась", 0,
                    "Не напечатано: принтер Office не принял задание", "cupsaccept Office"},
        FailedPrint{"StoppedQueue",
                    [](PrivateCupsServer& s) {
                        return officeQueue(s, true) && s.administer("cupsdisable", {"-r", "Out of paper", "Office"});
                    },
                    false, PrintEnd::JobWaiting, "План Чертеж.odt", "Out of paper", 2,
                    "Не напечатано: задание ждет в очереди принтера Office", "cupsenable Office"},
        FailedPrint{"UnreadablePdf", [](PrivateCupsServer& s) { return officeQueue(s, true); }, true,
                    PrintEnd::Unreadable, "План Чертеж.odt", "", 0, "Не напечатано: не прочитан файл pdf",
                    "Сформируйте документ заново"}),
    [](const ::testing::TestParamInfo<FailedPrint>& info) { return std::string(info.param.name); });

// A job still printing when the wait is over has been taken by the printer:
// the print is told as sent.
TEST_F(CupsPrinting, AJobStillPrintingWhenTheWaitEndsCountsAsSent) {
    ASSERT_TRUE(server.addQueue("Slow", true, testing::unansweredPrinterDevice())) << server.error().toStdString();
    SilentProgress progress;
    const PrintRun run = print(pdfs({"План Чертеж"}), progress, 0);
    EXPECT_EQ(run.end, PrintEnd::Printed) << run.reason.toStdString();
    EXPECT_EQ(run.accepted, QStringList{"План Чертеж.odt"});
    const auto jobs = server.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_LT(jobs[0].state, IPP_JSTATE_STOPPED);
}

// Cancel while a document is sent, or while the printer is awaited, cancels
// the print's jobs the printer has not finished: nothing more is printed,
// and the print is told as stopped.
TEST_F(CupsPrinting, CancelCancelsTheJobsNotYetPrinted) {
    struct Case {
        const char* what;
        QString device;
        int documents;
        int cancelStage;   // 0 connecting, then one stage a document sent, then the wait for the printer
        qint64 cancelAt;   // the bytes of the stage sent
    };
    // The first document is sent in more than one piece: Cancel comes once its first has gone.
    constexpr qint64 kPiece = 64 * 1024;
    const Case cases[] = {
        {"while sending", "file:///dev/null", 2, 1, kPiece},
        {"while the printer is awaited", testing::unansweredPrinterDevice(), 1, 2, 0},
    };
    int queue = 0;
    std::size_t jobsBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("Queue%1").arg(++queue);
        ASSERT_TRUE(server.addQueue(name, true, c.device)) << server.error().toStdString();
        const std::vector<PrintDocument> documents =
            pdfs(QStringList{"План Чертеж", "План ОКС"}.mid(0, c.documents), 3 * kPiece);
        testing::ScriptedWork work(c.cancelStage, c.cancelAt);
        PrintRun run;
        work.run([&](WorkProgress& progress) { run = print(documents, progress); });
        EXPECT_EQ(run.end, PrintEnd::Cancelled) << work.stages.join(" | ").toStdString();
        EXPECT_EQ(printRunText(run).status, "Печать прервана.");
        // Cancel came where it was meant to: a piece of the document had gone, the rest never did.
        ASSERT_GT(work.done.size(), std::size_t(c.cancelStage));
        EXPECT_EQ(work.done[std::size_t(c.cancelStage)], c.cancelAt);
        const auto jobs = server.jobs();
        ASSERT_GT(jobs.size(), jobsBefore);
        for (std::size_t i = jobsBefore; i < jobs.size(); ++i) EXPECT_EQ(jobs[i].state, IPP_JSTATE_CANCELED);
        jobsBefore = jobs.size();
    }
}

}  // namespace
}  // namespace veredan
