/*
 * Checks the hints of fields, sections and table columns, first as composed texts and then as
 * shown in the information panel. The lookup tests work on a definition alone and add rows to its
 * hint lists where the built-in ones have no suitable case. The panel tests run on a window from
 * PagesFixture: selecting a tab, moving the focus or calling Подсказка changes the panel, provided
 * that it is switched on and the window counts as loaded.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "document/hints.h"
#include "document/pages_fixture.h"
#include "platform/grid_model.h"

namespace veredan::testing {
namespace {

const QString kNotFound = "Подсказка не найдена.";

QString hintAt(const DocumentDefinition& d, int row) { return d.sHintTexts[row]; }

// Finds the row of the nth hint, counted from 0, with this section and key, or -1. The count falls
// only on a matching row, because && evaluates nth-- last: with nth 1 the first match lowers it to
// 0 and the second match is returned.
int hintRow(const DocumentDefinition& d, const QString& section, const QString& key, int nth = 0) {
    for (int i = 0; i < d.sHintFieldKeys.size(); ++i) {
        if (d.sHintSectionKinds[i] == section && d.sHintFieldKeys[i] == key && nth-- == 0) return i;
    }
    return -1;
}

TEST(HintLookup, FindsTheFirstHintOfAKeyExactly) {
    const DocumentDefinition d = DocumentDefinition::buildBuiltin();
    const int first = hintRow(d, "Участок", "ИНФНомерОбКапСтр");
    const int second = hintRow(d, "Участок", "ИНФНомерОбКапСтр", 1);
    ASSERT_GE(first, 0);
    // Proves that the key has two hints; otherwise the check below that the second one is not
    // returned would mean nothing.
    ASSERT_GT(second, first);
    EXPECT_EQ(найтиПодсказку(d, "ИНФНомерОбКапСтр"), hintAt(d, first));
    EXPECT_NE(найтиПодсказку(d, "ИНФНомерОбКапСтр"), hintAt(d, second));
    EXPECT_EQ(найтиПодсказку(d, "инфномеробкапстр"), "");
    EXPECT_EQ(найтиПодсказку(d, "НетТакого"), "");
    EXPECT_EQ(найтиПодсказку(DocumentDefinition{}, "ИНФНомерОбКапСтр"), "");
}

TEST(HintLookup, SectionListingHasTheSectionHintThenEveryFieldUnderItsHeading) {
    const DocumentDefinition d = DocumentDefinition::buildBuiltin();
    const QString listing = composeSectionHints(d, "Участок");
    // A section's own hint is the row with an empty field key.
    const QString sectionHint = hintAt(d, hintRow(d, "Участок", ""));
    // The expected start ends with the next "# ", so it also fixes the blank line between two
    // entries.
    EXPECT_TRUE(listing.startsWith("    " + sectionHint + "\r\n\r\n# " +
                                   d.sFieldCaptions[d.НомерЗакладки("ИНФОснВидыРазрИспЗУ")] + "\r\n    " +
                                   найтиПодсказку(d, "ИНФОснВидыРазрИспЗУ") + "\r\n\r\n# "));
    // Both hints of a field with two are listed, each under its own heading.
    const QString heading = "# Номер\r\n    ";
    EXPECT_TRUE(listing.contains(heading + hintAt(d, hintRow(d, "Участок", "ИНФНомерОбКапСтр"))));
    EXPECT_TRUE(listing.contains(heading + hintAt(d, hintRow(d, "Участок", "ИНФНомерОбКапСтр", 1))));
    EXPECT_EQ(composeSectionHints(d, "Титульный"), "");
    EXPECT_EQ(composeSectionHints(d, "участок"), "");
}

TEST(HintLookup, AHintOfNoFieldIsHeadedAsATableWithItsNote) {
    DocumentDefinition d = DocumentDefinition::buildBuiltin();
    // The four hint lists are parallel, so a new hint must be appended to each of them. The key
    // belongs to no field, which is why the heading falls back on the table note.
    d.sHintSectionKinds << "Разделение";
    d.sHintFieldKeys << "РЗУКолонка";
    d.sHintTexts << "Текст";
    d.sHintTableNotes << "Примечание";
    EXPECT_TRUE(composeSectionHints(d, "Разделение").endsWith("\r\n\r\n# Таблица: Примечание\r\n    Текст"));
}

TEST(HintLookup, PanelTextIndentsEveryFurtherLineAndDropsTabs) {
    EXPECT_EQ(hintPanelText(""), kNotFound);
    // A line feed becomes CR LF and four blanks, while a CR already there stays. So CR LF with
    // four blanks turns into CR CR LF with eight, and the tab vanishes.
    EXPECT_EQ(hintPanelText("Номер\r\n    a\tb"), "Номер\r\r\n        ab");
    EXPECT_EQ(hintPanelText("x\ny"), "x\r\n    y");
}

TEST(HintLookup, ColumnHintNamesTheTableAndColumn) {
    DocumentDefinition d = DocumentDefinition::buildBuiltin();
    const int points = d.НомерЗакладки("ЧТочки");
    EXPECT_EQ(composeColumnHint(d, points, 3), "");  // no built-in column hint
    d.sHintSectionKinds << "Чертеж";
    // The hint is stored under the column's key; grid column 3 of this table has the key ППX and
    // the caption "X, м".
    d.sHintFieldKeys << "ППX";
    d.sHintTexts << "Северная координата";
    d.sHintTableNotes << "";
    EXPECT_EQ(composeColumnHint(d, points, 3),
              "Таблица: " + d.sFieldCaptions[points] + " - X, м\r\n    Северная координата");
    // Column 0 holds the row numbers and column 40 lies past the table's columns, so neither has a
    // hint.
    EXPECT_EQ(composeColumnHint(d, points, 0), "");
    EXPECT_EQ(composeColumnHint(d, points, 40), "");
    EXPECT_EQ(composeColumnHint(d, 0, 1), "");  // not a table
}

// The panel on the window.
struct PanelFixture : PagesFixture {
    using PagesFixture::PagesFixture;
    QString panelText() const { return pages->infoText()->toPlainText(); }
    // The property, when set, holds the whole title and is preferred, so the checks do not depend
    // on how much of it the box shows.
    QString panelTitle() const {
        const QVariant whole = pages->infoPanel()->property(kFullTitleProperty);
        return whole.isValid() ? whole.toString() : pages->infoPanel()->title();
    }
    // A widget receives the keyboard focus only in an active window, hence the activation first;
    // the pending events must run before the panel is read.
    void focus(QWidget* widget) {
        pages->activateWindow();
        widget->setFocus();
        QApplication::processEvents();
    }
};

TEST(InformationPanel, StaysAsItIsWhileSwitchedOff) {
    PanelFixture f;
    // A tab change and a focus change would both fill a panel that is switched on; here the
    // initial title and the empty text must survive them.
    f.pages->selectTab(3);
    f.focus(f.pages->control(f.field("ИНФНомерОбКапСтр"), kElementMain));
    EXPECT_EQ(f.panelTitle(), "Панель информации:");
    EXPECT_EQ(f.panelText(), "");
}

TEST(InformationPanel, ShowsTheFieldHintOnFocusAndTheSectionsOnATab) {
    PanelFixture f;
    f.pages->setInfoPanelShown(true);
    f.pages->selectTab(3);
    QWidget* number = f.pages->control(f.field("ИНФНомерОбКапСтр"), kElementMain);
    f.pages->pageScrollBar()->setValue(8);  // the field is the first row
    f.focus(number);
    // Without the real focus the panel would not follow the field, so the test stops here rather
    // than fail misleadingly below.
    ASSERT_EQ(QApplication::focusWidget(), number);
    EXPECT_EQ(f.panelTitle(), f.definition.sSectionKindTitles[3]);
    // Eight blanks: four belong to the composed hint and four are added after the line break by
    // the panel's indenting.
    EXPECT_EQ(f.panelText(), "Номер\n        " + найтиПодсказку(f.definition, "ИНФНомерОбКапСтр"));
    EXPECT_EQ(f.pages->infoText()->font().pointSize(), 10);

    // A tab change lists the section; the listing's line breaks each indent four more blanks.
    f.pages->selectTab(3);
    // Only the first line of the section hint is compared, since its further lines are indented in
    // the panel.
    const QString listing = f.panelText();
    EXPECT_TRUE(listing.startsWith("    " + hintAt(f.definition, hintRow(f.definition, "Участок", "")).section("\r\n", 0, 0) +
                                   "\n    "));

    // A section without hints.
    f.pages->selectTab(0);
    EXPECT_EQ(f.panelTitle(), "Титульный лист");
    EXPECT_EQ(f.panelText(), kNotFound);

    // The panel just switched on.
    f.pages->Подсказка(-2);
    EXPECT_EQ(f.panelText(), kNotFound);
}

TEST(InformationPanel, AnOverlayEditorShowsTheCurrentColumnsHint) {
    DocumentDefinition d = DocumentDefinition::buildBuiltin();
    d.sHintSectionKinds << "Чертеж";
    d.sHintFieldKeys << "ППY";
    d.sHintTexts << "Восточная координата";
    d.sHintTableNotes << "";
    // The definition is moved into the fixture after the hint was added; from here on f.definition
    // is the one to read.
    PanelFixture f(std::move(d));
    f.pages->setInfoPanelShown(true);
    f.pages->selectTab(2);
    const int points = f.field("ЧТочки");
    // Column 4 is the one whose key is ППY, so the panel finds the hint added above; the column
    // comes from the grid's current cell.
    f.pages->grid(points)->setCurrentCell(1, 4);
    QLineEdit* editor = f.pages->overlayTextEditor();
    editor->show();
    f.focus(editor);
    f.pages->Подсказка(points);
    // Two blanks follow the colon because the table field's caption, which stands between them, is
    // empty.
    EXPECT_EQ(f.panelText(), "Таблица:  - Y, м\n        Восточная координата");
    // Moving to column 3, which has no hint, must replace the earlier text and not leave it
    // standing.
    f.pages->grid(points)->setCurrentCell(1, 3);
    f.pages->Подсказка(points);
    EXPECT_EQ(f.panelText(), kNotFound);
}

TEST(InformationPanel, NothingHappensBeforeTheWindowHasLoaded) {
    PanelFixture f;
    f.pages->setInfoPanelShown(true);
    // The flag has to be cleared before the tab is selected, as the selection is what would fill
    // the panel.
    f.pages->setFormLoaded(false);
    f.pages->selectTab(3);
    EXPECT_EQ(f.panelTitle(), "Панель информации:");
    EXPECT_EQ(f.panelText(), "");
}

}  // namespace
}  // namespace veredan::testing
