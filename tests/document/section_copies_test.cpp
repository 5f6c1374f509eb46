/*
 * Exercises adding, deleting and emptying copies of a document's sections through the real pages,
 * with scripted answers to the prompts. The built-in definition serves for the refusals, and a
 * changed one with an optional kind and two kinds that allow several copies serves for the rest.
 * Answers have to be queued before the call that asks, because the prompt comes up inside that
 * call. Results are read from the document state, the tab strip, the status bar and the list of
 * prompts, which keeps growing within one fixture.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QTabBar>

#include "document/element_numbers.h"
#include "document/pages_fixture.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"
#include "platform/settings_store.h"
#include "support/builtin_numbers.h"

namespace veredan::testing {
namespace {

// Index of the kind, and also of its first tab as long as each of the five kinds before it has one
// tab.
constexpr int kDivision = 5;  // Разделение

const QString kSingleCopy =
    "Невозможно добавить раздел, т.к. в документе этот раздел может быть только в одном экземпляре.";
const QString kRequired = "Этот раздел нельзя удалить, так как он является обязательным.";
const QString kAskDelete = "Удалить текущий раздел?";

// The built-in definition with "Разделение" optional and allowing several
// copies, and "Чертеж" allowing several copies.
DocumentDefinition definitionWithCopies() {
    DocumentDefinition d = DocumentDefinition::buildBuiltin();
    // An optional kind starts with no present copy, though its tab is there; the tests of the
    // offer depend on this.
    d.bRequiredSectionKinds[kDivision] = false;
    d.bMultiCopySectionKinds[kDivision] = true;
    d.bMultiCopySectionKinds[kDrawing] = true;
    return d;
}

// Compares the whole caption, so "Разделение" does not find "Разделение (2)". Gives -1 when no tab
// has the caption.
int tabOf(const PagesFixture& f, const QString& caption) {
    for (int t = 0; t < f.tabCount(); ++t) {
        if (f.tabText(t) == caption) return t;
    }
    return -1;
}

QStringList tabTexts(const PagesFixture& f) {
    QStringList texts;
    for (int t = 0; t < f.tabCount(); ++t) texts << f.tabText(t);
    return texts;
}

// With an empty key the copy is added to the kind of the selected tab, so select the right tab
// first. False lets a refusal be shown to the user.
void add(PagesFixture& f) {
    QString key;
    f.pages->ДобавитьРаздел(key, false);
}

// Selects the optional section's tab and answers Yes to the offer to add it.
void addFirstDivisionCopy(PagesFixture& f) {
    // Queued first, because selectTab() itself asks the question.
    f.prompts.then(Answer::Yes);
    f.pages->selectTab(tabOf(f, "Разделение"));
}

TEST(SectionCopies, BuiltinDocumentRefusesToAddOnEveryTab) {
    PagesFixture f;
    for (int t = 0; t < 6; ++t) {
        f.pages->selectTab(t);
        // Every turn is refused with a message of its own, so every turn needs an answer.
        f.prompts.then(Answer::Ok);
        add(f);
        EXPECT_EQ(f.status.last(), "Невозможно добавить раздел.");
        // back() on an empty list is undefined, so the test stops here if nothing was asked.
        ASSERT_FALSE(f.prompts.messages().empty());
        EXPECT_EQ(f.prompts.messages().back().text, kSingleCopy);
        EXPECT_EQ(f.prompts.messages().back().icon, MessageIcon::Exclamation);
    }
    EXPECT_EQ(f.tabCount(), 6);
    EXPECT_FALSE(f.state.flags.bModified);
}

TEST(SectionCopies, BuiltinDocumentRefusesToDeleteARequiredSection) {
    PagesFixture f;
    f.pages->selectTab(3);
    // Two prompts follow each other: the question, answered Yes, and only then the refusal,
    // answered Ok.
    f.prompts.then(Answer::Yes).then(Answer::Ok);
    f.pages->DeleteSectionCopy();
    EXPECT_EQ(f.prompts.asked(), (QStringList{kAskDelete, kRequired}));
    EXPECT_EQ(f.status.last(), "Раздел не был удален.");

    f.prompts.then(Answer::No);
    f.pages->DeleteSectionCopy();
    // The list still holds the two prompts of the refused deletion, so one more question makes 3.
    EXPECT_EQ(f.prompts.asked().size(), 3);  // only the question
    EXPECT_EQ(f.tabCount(), 6);
    EXPECT_TRUE(f.state.copyPresent(3, 1));
    EXPECT_FALSE(f.state.flags.bModified);
}

TEST(SectionCopies, OptionalKindStartsAbsentWithItsTabAndIsOfferedOnItsTab) {
    PagesFixture f(definitionWithCopies());
    EXPECT_EQ(f.tabCount(), 6);
    EXPECT_FALSE(f.state.copyPresent(kDivision, 1));
    EXPECT_EQ(f.state.copyCount(kDivision), 0);
    addFirstDivisionCopy(f);
    // The offer is the only prompt; the adding that follows a Yes asks nothing more.
    ASSERT_EQ(f.prompts.messages().size(), 1u);
    EXPECT_TRUE(f.prompts.messages()[0].text.startsWith("Этот раздел не является обязательным"));
    EXPECT_EQ(f.prompts.messages()[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_TRUE(f.state.copyPresent(kDivision, 1));
    EXPECT_EQ(f.state.copyCount(kDivision), 1);
    EXPECT_TRUE(f.state.flags.bModified);
    EXPECT_EQ(f.status.last(), "Раздел был добавлен.");
    // The first copy takes over the tab that was already there, so no seventh one appears.
    EXPECT_EQ(f.tabCount(), 6);
}

TEST(SectionCopies, CancellingTheOfferSwitchesItOffForGood) {
    PagesFixture f(definitionWithCopies());
    f.prompts.then(Answer::Cancel);
    f.pages->selectTab(5);
    // Cancel is kept as a user setting, which is what silences the offer on later visits.
    EXPECT_EQ(f.settings.value(kUserSection, "QNewPart"), "0");
    // Leaves the tab and comes back, so that it is selected afresh; the count of 1 below shows
    // that no second offer came.
    f.pages->selectTab(0);
    f.pages->selectTab(5);
    EXPECT_EQ(f.prompts.asked().size(), 1);
    EXPECT_FALSE(f.state.copyPresent(kDivision, 1));
}

// Copy numbers are not reused. Copies 1, 2 and 3 exist, 2 is deleted, and the next add yields 4,
// so the captions end as 1, 3 and 4.
TEST(SectionCopies, DeletingCopyTwoOfThreeRemovesItsTabAndTheNextAddIsCopyFour) {
    PagesFixture f(definitionWithCopies());
    addFirstDivisionCopy(f);
    add(f);
    add(f);
    EXPECT_EQ(f.state.copyCount(kDivision), 3);
    EXPECT_EQ(tabTexts(f).mid(5), (QStringList{"Разделение", "Разделение (2)", "Разделение (3)"}));
    EXPECT_EQ(f.pages->selectedTabCopy(), 3);
    EXPECT_EQ(f.state.lCurrentCopy, 3);
    // The new copy has its own controls.
    const int name = f.field("РЗУДокНаимРаздел");
    EXPECT_NE(f.pages->control(elementNumber(3, name), kElementMain), nullptr);

    f.pages->selectTab(tabOf(f, "Разделение (2)"));
    f.pages->setFieldText(elementNumber(2, name), "Решение");
    f.prompts.then(Answer::Yes);
    f.pages->DeleteSectionCopy();
    EXPECT_EQ(f.status.last(), "Раздел удален.");
    EXPECT_EQ(tabTexts(f).mid(5), (QStringList{"Разделение", "Разделение (3)"}));
    EXPECT_FALSE(f.state.copyPresent(kDivision, 2));
    // The count is the highest number given out, not the number of present copies: it stays 3 with
    // copies 1 and 3 left, and the next copy gets 3 + 1 = 4.
    EXPECT_EQ(f.state.copyCount(kDivision), 3);
    // The deleted copy was emptied and its controls stay until the next reset.
    EXPECT_EQ(f.pages->fieldText(elementNumber(2, name)), "");

    add(f);
    EXPECT_EQ(f.state.copyCount(kDivision), 4);
    EXPECT_TRUE(f.state.copyPresent(kDivision, 4));
    EXPECT_EQ(tabTexts(f).mid(5), (QStringList{"Разделение", "Разделение (3)", "Разделение (4)"}));
    EXPECT_EQ(f.pages->selectedTabKey(), "Разделение");
    EXPECT_EQ(f.pages->selectedTabCopy(), 4);
    // Only the new copy's page is on screen.
    for (int copy : {1, 2, 3, 4}) {
        SCOPED_TRACE(copy);
        // Copy 2 is in the loop although it was deleted: its control still exists, so the pointer
        // can be used, but it must be hidden.
        EXPECT_EQ(f.pages->control(elementNumber(copy, name), kElementMain)->isVisible(), copy == 4);
    }
}

TEST(SectionCopies, TheLastCopyOfAnOptionalKindKeepsItsTabAndIsEmptied) {
    PagesFixture f(definitionWithCopies());
    addFirstDivisionCopy(f);
    const int name = f.field("РЗУДокНаимРаздел");
    f.pages->setFieldText(name, "Решение");
    f.prompts.then(Answer::Yes);
    f.pages->DeleteSectionCopy();
    EXPECT_EQ(f.status.last(), "Раздел удален.");
    EXPECT_FALSE(f.state.copyPresent(kDivision, 1));
    // Unlike copy 2 of three, the last copy leaves its tab behind, so the user still has a place
    // to add the section again.
    EXPECT_EQ(f.tabCount(), 6);
    EXPECT_EQ(f.pages->fieldText(name), "");
    // An absent copy's page is shown disabled.
    EXPECT_FALSE(f.pages->control(name, kElementMain)->isEnabled());

    // Deleting it again is refused.
    f.prompts.then(Answer::Ok);
    // The single Ok is for the refusal itself; with the copy already absent, no question comes
    // before it.
    f.pages->DeleteSectionCopy();
    EXPECT_EQ(f.prompts.asked().last(), "Этот раздел можно только добавить, но нельзя удалить.");
    EXPECT_EQ(f.status.last(), "Раздел не был удален.");
}

TEST(SectionCopies, TabAndCopyLimits) {
    {
        SCOPED_TRACE("255 tabs");
        PagesFixture f(definitionWithCopies());
        f.state.setCopyCount(kDivision, 250);
        // Raising the count alone does not make a copy present. Each one is marked, so that
        // rebuilding the pages gives it a tab: 5 tabs of the other kinds + 250 = 255.
        for (int c = 1; c <= 250; ++c) f.state.setCopyPresent(kDivision, c, true);
        f.pages->BuildSectionPages(true, -1);
        ASSERT_EQ(f.tabCount(), 255);
        f.pages->selectTab(254);
        f.prompts.then(Answer::Ok);
        add(f);
        EXPECT_EQ(f.prompts.asked().last(),
                  "Невозможно добавить раздел, т.к. это превысит максимально допустимое количество разделов: 255.");
        const int asked = f.prompts.asked().size();
        QString key;
        // True asks for a quiet add: at the tab limit it is refused without a prompt, so the
        // number of prompts stays the same.
        f.pages->ДобавитьРаздел(key, true);
        EXPECT_EQ(f.prompts.asked().size(), asked);
        EXPECT_EQ(f.state.copyCount(kDivision), 250);
    }
    {
        SCOPED_TRACE("300 copies");
        PagesFixture f(definitionWithCopies());
        f.pages->selectTab(kDrawing);
        // Only the count is raised and no pages are rebuilt, so the document stays far below 255
        // tabs and the limit on copies is the one that is met.
        f.state.setCopyCount(kDrawing, 300);
        QString key;
        f.prompts.then(Answer::Ok);
        f.pages->ДобавитьРаздел(key, true);  // shown even when quiet
        EXPECT_EQ(f.status.last(), "Невозможно добавить раздел.");
        EXPECT_EQ(f.prompts.asked().last(),
                  "Невозможно добавить раздел, т.к. это превысит максимально допустимое количество экземпляров "
                  "раздела: 300.");
        EXPECT_EQ(f.state.copyCount(kDrawing), 300);
    }
}

TEST(SectionCopies, EmptyingACopyKeepsBoxesAndSeparatorsResetsDatesAndEmptiesTables) {
    PagesFixture f;
    const int number = f.field("ТЛНомер");
    const int date = f.field("ТЛДатаПредставления");
    const int box = f.field("МПАвтоПечать");
    f.pages->setFieldText(number, "15");
    f.pages->setFieldText(f.field("ТЛСубРФ"), "Область");
    f.pages->setFieldDate(date, QDate(2001, 1, 1));
    f.pages->setFieldChecked(box, true);
    // Sections are addressed by key and copy, so neither this one nor the next has to be the
    // selected tab.
    f.pages->очиститьВкладку("Титульный", 1);
    f.pages->очиститьВкладку("Настройки", 1);
    EXPECT_EQ(f.pages->fieldText(number), "");
    EXPECT_EQ(f.pages->fieldText(f.field("ТЛСубРФ")), "");
    EXPECT_EQ(f.pages->fieldDate(date), QDate::currentDate());
    EXPECT_EQ(f.pages->fieldChecked(box), true);

    GridModel* points = f.pages->grid(f.field("ЧТочки"));
    // Rows include the header: 4 rows are three of data, and the emptied table has 2, the header
    // and one blank row.
    points->setRows(4);
    points->setTextMatrix(2, 3, "100.5");
    GridModel* lines = f.pages->grid(f.field("ЧЛинии"));
    lines->setRows(3);  // rows without data: left as they are
    f.pages->очиститьВкладку("Чертеж", 1);
    EXPECT_EQ(points->rows(), 2);
    EXPECT_EQ(points->textMatrix(1, 3), "");
    EXPECT_EQ(lines->rows(), 3);
    // Another copy's fields and another kind's are not touched.
    f.pages->setFieldText(number, "16");
    // The key differs in its first letter's case only, and that is enough for nothing to be
    // emptied.
    f.pages->очиститьВкладку("титульный", 1);
    f.pages->очиститьВкладку("Титульный", 2);
    EXPECT_EQ(f.pages->fieldText(number), "16");
}

TEST(SectionCopies, ClearingATableLeavesOneBlankRowNumberedOne) {
    PagesFixture f;
    GridModel* grid = f.pages->grid(f.field("ЧТочки"));
    // 2 rows is the smallest table, with nothing to remove; 21 rows lose 19 in one removal.
    for (int rows : {2, 21}) {
        SCOPED_TRACE(rows);
        grid->setRows(rows);
        for (int r = 1; r < rows; ++r) {
            grid->setTextMatrix(r, 0, "x");
            for (int c = 1; c < grid->cols(); ++c) grid->setTextMatrix(r, c, "v");
        }
        // Puts the current cell on the last row, which for 21 rows is about to be removed, so
        // clearing has to cope with a current cell that goes away.
        grid->setCurrentCell(rows - 1, 4);
        QPixmap picture(8, 8);
        picture.fill(Qt::red);
        grid->setCellPicture(rows - 1, 4, picture);
        grid->setCellPicture(1, 4, picture);
        // The shown table hears of the removed rows once, not once a row:
        // a table of a territory plan holds hundreds of thousands of rows.
        int removals = 0;
        const QMetaObject::Connection counting =
            QObject::connect(grid, &QAbstractItemModel::rowsRemoved, [&removals] { ++removals; });
        f.pages->ОчиститьТаблицу(grid);
        // The lambda refers to a counter local to this turn, while the grid lives on into the
        // next, so the connection must end here.
        QObject::disconnect(counting);
        EXPECT_EQ(removals, rows > 2 ? 1 : 0);
        EXPECT_EQ(grid->rows(), 2);
        EXPECT_EQ(grid->cols(), 12);
        EXPECT_EQ(grid->textMatrix(1, 0), "1");
        EXPECT_EQ(grid->textMatrix(0, 3), "X, м");
        for (int c = 1; c < grid->cols(); ++c) EXPECT_EQ(grid->textMatrix(1, c), "");
        // Checked at whatever cell is current after the clearing, since the old position may no
        // longer exist.
        EXPECT_TRUE(grid->cellPicture(grid->row(), grid->col()).isNull());
        EXPECT_FALSE(f.state.bGridUpdating.isRaised());
    }
    // A null table is accepted; the test passes if the call returns.
    f.pages->ОчиститьТаблицу(nullptr);
}

TEST(SectionCopies, ANewCopyTakesTheKeptColumnWidthsOfTheFirstPresentEarlierCopy) {
    PagesFixture f(definitionWithCopies());
    const int points = f.field("ЧТочки");
    // Precondition: kept widths are carried over only while this box is ticked, as it is in a new
    // document.
    ASSERT_EQ(f.pages->fieldChecked(f.field("МПШиринаГраф")), true);
    f.pages->selectTab(kDrawing);
    GridView* first = f.pages->gridView(elementNumber(1, points));
    first->gridModel()->setColWidth(1, first->pixelsToTwips(first->width()) / 4);  // dragged to 25 %
    add(f);  // copy 2
    f.prompts.then(Answer::Yes);
    f.pages->DeleteSectionCopy();  // copy 2 goes; copy 3 comes next
    add(f);
    ASSERT_TRUE(f.state.copyPresent(kDrawing, 3));
    // Row of the table's first column in the definition's column lists; it belongs to grid column
    // 1.
    const int row = *f.definition.НомерНачальныйТаблицы("ЧТочки");
    EXPECT_EQ(f.definition.sColumnWidths[row], "25");
    const GridModel* third = f.pages->grid(elementNumber(3, points));
    // The new copy's widths are shares of a base taken from the width of the pages, not of its own
    // grid. At 1000 pixels the base is 15000 - 975 = 14025, and 25 % of it rounds to 3506.
    const int base = f.pages->width() * 15 - 975;
    EXPECT_EQ(third->colWidth(1), std::lround(base * 25 / 100.0));
    EXPECT_EQ(third->textMatrix(0, 1), f.definition.sColumnCaptions[row]);
}

}  // namespace
}  // namespace veredan::testing
