// Plans from other people opened into the real window: a file cannot make
// the window hold more than the document's row budget or tab limit, and the
// list files are read once per open however often the pages are built.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabBar>

#include <memory>

#include "common/cell_escaping.h"
#include "document/element_numbers.h"
#include "platform/grid_model.h"
#include "platform/settings_store.h"
#include "platform/text_file.h"
#include "shell/files/document_file_format.h"
#include "shell/main_window.h"
#include "shell/open_document.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// Count and flags are given apart, so a test can write a section line whose two claims disagree.
// ("Чертеж", 3, 3) gives the fields Раздел, Чертеж, 3, 1, 1, 1, while ("Чертеж", 250, 1) claims
// 250 sections but carries a single flag.
QString sectionLine(const QString& kind, int count, int flags) {
    QStringList fields{QStringLiteral("Раздел"), kind, QString::number(count)};
    for (int c = 0; c < flags; ++c) fields.append(QStringLiteral("1"));
    return JoinQuotedFields(fields);
}

// Runs a real window on a temporary home, with scripted answers to its prompts. The counting
// reader goes in before load(), so list files read through it during the load are counted too.
class HostilePlans : public ::testing::Test {
protected:
    HostilePlans() {
        window = std::make_unique<MainWindow>(AppContext{home.path(), &settings, &prompts});
        document = attachOpenDocument(*window);
        // Every read of a list file goes through the text-file layer and is counted.
        document->listFiles() = ListFileCache([this](const QString& path, qint64 maxBytes) {
            // Counted by bare file name, so the tests can compare without the temporary folder's
            // path.
            ++listFileReads[QFileInfo(path).fileName()];
            return readTextFile(path, maxBytes);
        });
        window->load();
    }

    // A failed write marks the test as failed but does not stop it: EXPECT_TRUE goes on and the
    // path is returned anyway.
    QString writePlan(const QString& name, const QStringList& lines) {
        QDir().mkpath(home.file("Планы ВРД"));
        const QString path = home.file("Планы ВРД/" + name + ".vrd");
        EXPECT_TRUE(writeTextFile(path, lines).ok);
        return path;
    }
    // Copies of a section count from 1. A copy that has no such grid gives null, which the row
    // bomb test relies on.
    GridModel* grid(const QString& table, int copy = 1) const {
        return document->pages().grid(elementNumber(copy, document->definition().НомерЗакладки(table)));
    }
    // Rows of every grid the window holds, header rows included.
    qint64 allGridRows() const {
        qint64 rows = 0;
        for (const GridModel* model : document->pages().findChildren<GridModel*>()) rows += model->rows();
        return rows;
    }
    // A control that is absent or no line edit gives an empty string, so a comparison fails
    // instead of crashing.
    QString numberText() const {
        const int element = elementNumber(1, document->definition().НомерЗакладки("ТЛНомер"));
        const auto* edit = qobject_cast<QLineEdit*>(document->pages().control(element, kElementMain));
        return edit ? edit->text() : QString();
    }
    int tabsOf(const QString& kind) const {
        int tabs = 0;
        for (int i = 0; i < document->pages().tabStrip()->count(); ++i) tabs += document->pages().tabKey(i) == kind;
        return tabs;
    }

    // Members are destroyed in reverse order: the window goes first, while the home, settings,
    // prompts and read counts that it or its reader uses are still alive.
    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    QMap<QString, int> listFileReads;
    std::unique_ptr<MainWindow> window;
    OpenDocument* document = nullptr;
};

TEST_F(HostilePlans, ARowBombIsRefusedAndTheOpenPlanStaysAsItWas) {
    const QString plan = writePlan("Участок", {sectionLine("Титульный", 1, 1), sectionLine("Чертеж", 1, 1),
                                               R"("Титульный","1","ТЛНомер","RU 12")",
                                               R"("Чертеж","1","ЧТочки","3","ППX","100,5")"});
    ASSERT_EQ(document->readDocumentFile(plan), DocumentRead::Replaced);
    const qint64 rowsBefore = allGridRows();
    // Three rows from the plan plus the header row.
    ASSERT_EQ(grid("ЧТочки")->rows(), 4);

    // These 501 lines claim 250 copies x 2 tables x 100000 rows, 50 million in all, so a small
    // file asks for far more than its own length suggests.
    QStringList bomb{sectionLine("Чертеж", 250, 250)};
    for (int c = 1; c <= 250; ++c) {
        bomb.append(JoinQuotedFields({"Чертеж", QString::number(c), "ЧТочки", "100000", "ППX", "1"}));
        bomb.append(JoinQuotedFields({"Чертеж", QString::number(c), "ЧЛинии", "100000", "ППЛНачало", "1"}));
    }
    const QString bombPath = writePlan("Бомба", bomb);
    // Queued before the read, because the refusal shows its message while readDocumentFile is
    // still running.
    prompts.then(Answer::Ok);
    EXPECT_EQ(document->readDocumentFile(bombPath), DocumentRead::Untouched);
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_TRUE(prompts.asked()[0].contains(bombPath));
    EXPECT_EQ(allGridRows(), rowsBefore);
    EXPECT_EQ(grid("ЧТочки")->rows(), 4);
    // None of the bomb's further drawings is left behind.
    EXPECT_EQ(grid("ЧТочки", 2), nullptr);
    EXPECT_EQ(numberText(), "RU 12");
    EXPECT_EQ(window->fileNameBox()->text(), "Участок");
}

// Each kind has two lines, the first with 250 flags and the second with one. The last line counts,
// so six kinds open six tabs, not 6 x 250 = 1500.
TEST_F(HostilePlans, StaleSectionFlagsOpenNoMoreTabsThanTheLastLinesSay) {
    QStringList lines;
    for (const char* kind : {"Титульный", "Настройки", "Чертеж", "Участок", "ОКС", "Разделение"}) {
        lines.append(sectionLine(kind, 250, 250));
        lines.append(sectionLine(kind, 250, 1));
    }
    ASSERT_EQ(document->readDocumentFile(writePlan("Флаги", lines)), DocumentRead::Replaced);
    EXPECT_EQ(document->pages().tabStrip()->count(), 6);
    EXPECT_EQ(tabsOf("Титульный"), 1);
    EXPECT_LE(document->pages().tabStrip()->count(), kMaxDocumentTabs);
}

TEST_F(HostilePlans, ListFilesAreReadOncePerOpenOfAPlan) {
    writeTextFile(home.file("listvrd.txt"), {R"("Вередан:RovivadizidivezezIzor")", R"("Титульный","ТЛМунРн","Южный")"});
    writeTextFile(home.file("listtvrd.txt"), {R"("Вередан:RovivadizidivezezIzor")"});
    // Drops what the window's own load may have counted, leaving only this open's reads.
    listFileReads.clear();
    const QString plan = writePlan("Списки", {sectionLine("Титульный", 1, 1), sectionLine("Чертеж", 3, 3)});
    ASSERT_EQ(document->readDocumentFile(plan), DocumentRead::Replaced);
    // Comparing the whole map also catches a read of any other list file.
    EXPECT_EQ(listFileReads, (QMap<QString, int>{{"listvrd.txt", 1}, {"listtvrd.txt", 1}}));
    // The pages of every copy got the items of that one read.
    const int municipality = document->definition().НомерЗакладки("ТЛМунРн");
    const auto* combo = qobject_cast<const QComboBox*>(document->pages().control(elementNumber(1, municipality), kElementMain));
    ASSERT_NE(combo, nullptr);
    EXPECT_NE(combo->findText("Южный"), -1);

    // Building the pages again within the same open reads nothing.
    document->pages().BuildSectionPages(false, 0);
    EXPECT_EQ(listFileReads.value("listvrd.txt"), 1);
    // The next open reads the files again.
    ASSERT_EQ(document->readDocumentFile(plan), DocumentRead::Replaced);
    // The counts were not cleared in between, so each file stands at 1 + 1 = 2.
    EXPECT_EQ(listFileReads, (QMap<QString, int>{{"listvrd.txt", 2}, {"listtvrd.txt", 2}}));
}

}  // namespace
}  // namespace veredan::testing
