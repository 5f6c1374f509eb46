// The window's thread goes on while a plan is read on a worker thread: a
// focus-in on the pages looks up the section of the focused field in the same
// definition the reading uses. Neither side may disturb the other's lookups.
// Run under ThreadSanitizer (the thread stage of the test command), a lookup
// that writes anything shared is reported as a data race.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QTimer>

#include <atomic>

#include "common/cell_escaping.h"
#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "fake_document.h"
#include "platform/qt_long_work.h"
#include "platform/status_sink.h"
#include "platform/text_file.h"
#include "shell/files/document_file.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

constexpr int kPlanNumberField = 0, kDrawingScaleField = 61;

// The reading's progress, passed on, except that its first report waits until
// the window's thread has looked something up since: the lookups meet the
// reading under way however loaded the machine is.
class ProgressMetByLookups final : public WorkProgress {
public:
    ProgressMetByLookups(WorkProgress& progress, const std::atomic<int>& lookups)
        : m_progress(progress), m_lookups(lookups) {}
    void beginStage(const QString& text, qint64 total) override { m_progress.beginStage(text, total); }
    void advance(qint64 done) override {
        if (!m_met) {
            m_met = true;
            const int before = m_lookups.load();
            // The deadline only keeps a window that never looks from hanging the test.
            const QDeadlineTimer deadline(60000);
            while (m_lookups.load() == before && !deadline.hasExpired()) QThread::msleep(1);
        }
        m_progress.advance(done);
    }
    bool cancelRequested() const override { return m_progress.cancelRequested(); }
    void offerCancel(bool offered) override { m_progress.offerCancel(offered); }
    void allowStopToClose(bool allowed) override { m_progress.allowStopToClose(allowed); }

private:
    WorkProgress& m_progress;
    const std::atomic<int>& m_lookups;
    bool m_met = false;
};

// Runs work as the runner given does, the work on a thread of its own reporting through ProgressMetByLookups.
class RunnerMetByLookups final : public LongWorkRunner {
public:
    RunnerMetByLookups(LongWorkRunner& runner, const std::atomic<int>& lookups)
        : m_runner(runner), m_lookups(lookups) {}
    bool run(const std::function<void(WorkProgress&)>& work) override {
        return m_runner.run([&](WorkProgress& progress) {
            ProgressMetByLookups met(progress, m_lookups);
            work(met);
        });
    }
    bool runHere(const std::function<void(WorkProgress&)>& work) override { return m_runner.runHere(work); }

private:
    LongWorkRunner& m_runner;
    const std::atomic<int>& m_lookups;
};

TEST(DocumentFileThreads, TheWindowLooksSectionsAndFieldsUpWhileAPlanIsRead) {
    testing::TempHome home;
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    testing::FakeDocument document(definition);

    // Every section kind in turn, each line followed by a value of the title
    // or the drawing: the reading looks up a section and a field on every
    // other line, each time another one than the line before.
    QStringList lines;
    const QStringList kinds = definition.sSectionKindKeys;
    const auto sectionLine = [&](int kind) {
        return JoinQuotedFields({QStringLiteral("Раздел"), kinds[kind], QStringLiteral("1"), QStringLiteral("1")});
    };
    for (int k = 0; k < kinds.size(); ++k) lines << sectionLine(k);
    constexpr int kBlocks = 3000;
    for (int i = 0; i < kBlocks; ++i) {
        lines << sectionLine(i % int(kinds.size()));
        lines << (i % 2 == 0 ? JoinQuotedFields({QStringLiteral("Титульный"), QStringLiteral("1"),
                                                 QStringLiteral("ТЛНомер"), QString::number(i)})
                             : JoinQuotedFields({QStringLiteral("Чертеж"), QStringLiteral("1"),
                                                 QStringLiteral("ЧМасштаб"), QString::number(i)}));
    }
    QDir().mkpath(home.file("Планы ВРД"));
    const QString path = home.file("Планы ВРД/План.vrd");
    ASSERT_TRUE(writeTextFile(path, lines).ok);

    // What the window's focus-ins ask, and the answers a lookup alone gives.
    struct Lookup {
        QString key;
        int section;
        int field;
    };
    const QList<Lookup> lookups = {
        {QStringLiteral("Разделение"), 5, definition.НомерЗакладки(QStringLiteral("ШБРазделение"))},
        {QStringLiteral("Титульный"), 0, definition.НомерЗакладки(QStringLiteral("ТЛНомер"))},
        {QStringLiteral("ОКС"), 4, definition.НомерЗакладки(QStringLiteral("ШБОКС"))},
        {QStringLiteral("Чертеж"), 2, definition.НомерЗакладки(QStringLiteral("ЧМасштаб"))},
    };
    std::atomic<int> asked{0};
    QStringList wrong;
    QTimer focusIns;
    focusIns.setInterval(0);
    QObject::connect(&focusIns, &QTimer::timeout, [&] {
        const Lookup& lookup = lookups[asked++ % lookups.size()];
        const QString fieldKey = definition.sFieldKeys.value(lookup.field);
        if (definition.НомерРаздела(lookup.key) != lookup.section) wrong << lookup.key;
        if (definition.НомерЗакладки(fieldKey) != lookup.field) wrong << fieldKey;
    });
    focusIns.start();

    RecordingStatusSink status;
    testing::ScriptedPrompts prompts;
    DocumentOpenSettings settings;
    settings.programFolder = home.path();
    QtLongWorkRunner qtRunner(nullptr, QStringLiteral("Открытие файла"), 60000);
    RunnerMetByLookups runner(qtRunner, asked);
    const DocumentOpenResult opened = openDocumentFile(path, definition, settings, document, status, prompts, &runner);
    focusIns.stop();

    EXPECT_GT(asked.load(), 0) << "the window's thread looked nothing up while the plan was read";
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(' ').toStdString();
    ASSERT_TRUE(opened.opened);
    EXPECT_EQ(opened.linesNotRead, 0);
    for (int k = 0; k < kinds.size(); ++k) {
        EXPECT_EQ(document.state.counts.value(k), 1) << kinds[k].toStdString();
        EXPECT_TRUE(document.state.present.value({k, 1})) << kinds[k].toStdString();
    }
    EXPECT_EQ(document.state.values.value(kPlanNumberField).text, QString::number(kBlocks - 2));
    EXPECT_EQ(document.state.values.value(elementNumber(1, kDrawingScaleField)).text, QString::number(kBlocks - 1));
}

}  // namespace
}  // namespace veredan
