// The window's thread goes on while a plan is read on a worker thread: a
// focus-in on the pages looks up the section of the focused field in the same
// definition the reading uses. Neither side may disturb the other's lookups.
// Run under ThreadSanitizer (the thread stage of the test command), a lookup
// that writes anything shared is reported as a data race.

#include <gtest/gtest.h>

#include <QDir>
#include <QTimer>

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
    int asked = 0;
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
    QtLongWorkRunner runner(nullptr, QStringLiteral("Открытие файла"), 60000);
    const DocumentOpenResult opened = openDocumentFile(path, definition, settings, document, status, prompts, &runner);
    focusIns.stop();

    EXPECT_GT(asked, 0) << "the window's thread looked nothing up while the plan was read";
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
