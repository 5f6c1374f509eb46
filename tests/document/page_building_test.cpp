/*
 * Checks the pages that are built from a document definition: the tabs, the control made for a
 * field, its start value, colours and tab order, and the accessors that move values in and out.
 * PagesFixture builds the window, and the tests then reach a control by its element number, which
 * for copy 1 is simply the field index. Document state such as present copies, scroll positions
 * and rasters is checked together with the widgets, since building and resetting change both. A
 * test that needs unusual control kinds edits the definition before the fixture is built.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include "document/element_numbers.h"
#include "document/pages_fixture.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"

namespace veredan::testing {
namespace {

const QColor kLightYellow(255, 255, 192);

TEST(PageBuilding, NewDocumentHasSixTabsWithCaptionsKeysAndTitles) {
    PagesFixture f;
    // In the built-in definition the tab captions and the section keys are the same words, so one
    // list serves for both checks.
    const QStringList captions{"Титульный", "Настройки", "Чертеж", "Участок", "ОКС", "Разделение"};
    ASSERT_EQ(f.tabCount(), 6);
    for (int t = 0; t < 6; ++t) {
        EXPECT_EQ(f.tabText(t), captions[t]);
        EXPECT_EQ(f.pages->tabKey(t), captions[t]);
        EXPECT_EQ(f.pages->tabCopy(t), 1);
        EXPECT_EQ(f.pages->tabStrip()->tabToolTip(t), f.definition.sSectionKindTitles[t]);
        // Section kinds count from 0 but copies from 1.
        EXPECT_TRUE(f.state.copyPresent(t, 1));
        EXPECT_EQ(f.state.copyCount(t), 1);
    }
    EXPECT_EQ(f.pages->selectedTabKey(), "Титульный");
    EXPECT_EQ(f.state.sCurrentSectionKey, "Титульный");
    EXPECT_EQ(f.state.lCurrentCopy, 1);
}

TEST(PageBuilding, PointsTableHasItsNumberColumnAndElevenCaptionedColumns) {
    PagesFixture f;
    const int points = f.field("ЧТочки");
    GridModel* grid = f.pages->grid(elementNumber(1, points));
    ASSERT_NE(grid, nullptr);
    // Stops the test on a wrong column count, as the loop below reads columns up to 11.
    ASSERT_EQ(grid->cols(), 12);
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->fixedCols(), 1);
    EXPECT_EQ(grid->fixedRows(), 1);
    EXPECT_EQ(grid->textMatrix(1, 0), "1");
    // The row of the table's first column in the definition's column lists. Grid column 0 holds
    // the row numbers, so grid column c belongs to row first + c - 1; column 3 reads first + 2.
    const int first = *f.definition.НомерНачальныйТаблицы("ЧТочки");
    for (int c = 1; c < 12; ++c) EXPECT_EQ(grid->textMatrix(0, c), f.definition.sColumnCaptions[first + c - 1]);
    EXPECT_EQ(grid->textMatrix(0, 3), "X, м");
    // Widths are percentages of the window's width less 975 twips; the number column takes a tenth.
    const int base = 1000 * 15 - 975;  // 96 DPI: 15 twips a pixel
    // The base is 14025 twips: a tenth is 1402.5, which lround takes up to 1403, 9 percent gives
    // 1262 and 3 percent 421.
    EXPECT_EQ(grid->colWidth(0), std::lround(base / 10.0));
    EXPECT_EQ(grid->colWidth(3), std::lround(base * 9 / 100.0));
    EXPECT_EQ(grid->colWidth(9), std::lround(base * 3 / 100.0));
    // The lines table: six columns.
    EXPECT_EQ(f.pages->grid(elementNumber(1, f.field("ЧЛинии")))->cols(), 7);
}

TEST(PageBuilding, EachControlKindGetsItsControlAndStartValue) {
    PagesFixture f;
    struct Case {
        const char* key;
        const char* className;
    };
    // The class names are compared exactly, so a base class or another subclass in place of the
    // expected control fails.
    const Case cases[] = {
        {"ТЛНомер", "QLineEdit"},          {"ТЛОснДляПодгГрадПлан", "QPlainTextEdit"},
        {"ТЛСубРФ", "QComboBox"},          {"ТЛДатаПодготовкиПлана", "veredan::DateField"},
        {"МПШиринаГраф", "QCheckBox"},     {"ЧТочки", "veredan::GridView"},
        {"ШБТитульный", "QLineEdit"},      {"МПЦветТочек", "QLineEdit"},
        {"МПШрифтТочек", "QLineEdit"},
    };
    for (const Case& c : cases) {
        // Adds the field key to failure messages, since the checks in this loop do not name the
        // field.
        SCOPED_TRACE(c.key);
        QWidget* main = f.pages->control(elementNumber(1, f.field(c.key)), kElementMain);
        ASSERT_NE(main, nullptr);
        EXPECT_STREQ(main->metaObject()->className(), c.className);
        // The control must also lead back to its element, which is how a widget that has the focus
        // is matched to its field.
        EXPECT_EQ(ЭлементНомер(main), f.field(c.key));
    }
    // Separators are lines; computed fields have no control but read as an empty text.
    EXPECT_NE(qobject_cast<QFrame*>(f.pages->control(2, kElementMain)), nullptr);
    const ElementValue computed = f.pages->Элемент(f.field("ИНФСвед"), kElementMain);
    ASSERT_TRUE(std::holds_alternative<QString>(computed));
    EXPECT_TRUE(std::get<QString>(computed).isEmpty());

    // Browse buttons read as their kind followed by "...".
    const auto* browse = qobject_cast<QPushButton*>(f.pages->control(f.field("ШБТитульный"), kElementButton));
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(browse->text(), "Обзор...");
    EXPECT_EQ(qobject_cast<QPushButton*>(f.pages->control(f.field("МПЦветТочек"), kElementButton))->text(), "Цвет...");
    EXPECT_EQ(qobject_cast<QPushButton*>(f.pages->control(f.field("МПШрифтТочек"), kElementButton))->text(),
              "Шрифт...");

    // Check boxes by kind, dates at today.
    EXPECT_EQ(f.pages->fieldChecked(f.field("МПШиринаГраф")), true);
    EXPECT_EQ(f.pages->fieldChecked(f.field("МПЖирныйТочек")), false);
    EXPECT_EQ(f.pages->fieldDate(f.field("ТЛДатаПодготовкиПлана")), QDate::currentDate());

    // Captions and notes.
    const auto* caption = qobject_cast<QLabel*>(f.pages->control(0, kElementCaption));
    // Stops the test before a missing label is dereferenced.
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), f.definition.sFieldCaptions[0]);
    const auto* note = qobject_cast<QLabel*>(f.pages->control(1, kElementNote));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), f.definition.sFieldNotes[1]);
    EXPECT_EQ(f.pages->control(0, kElementNote), nullptr);  // no note, no label
}

TEST(PageBuilding, HighlightedFieldsAreLightYellowOthersKeepTheWindowColour) {
    PagesFixture f;
    QWidget* area = f.pages->control(f.field("ОснПлощадьЗемУч"), kElementMain);
    QWidget* plain = f.pages->control(f.field("ТЛСубРФ"), kElementMain);
    ASSERT_TRUE(area && plain);
    // Base is the palette role for the background of input widgets, so the colour is read from the
    // palette and not from rendered pixels.
    EXPECT_EQ(area->palette().color(QPalette::Base), kLightYellow);
    EXPECT_NE(plain->palette().color(QPalette::Base), kLightYellow);
    EXPECT_EQ(f.pages->control(f.field("ЧЛинии"), kElementMain)->palette().color(QPalette::Base), kLightYellow);
}

TEST(PageBuilding, DictionaryCombosAreFilledAndStartEmpty) {
    PagesFixture f;
    for (int field = 0; field < f.definition.fieldCount(); ++field) {
        const QString dictionary = f.definition.sFieldDictionaries[field];
        // Other control kinds may name a dictionary as well; the check concerns combos alone.
        if (dictionary.isEmpty() || f.definition.sFieldControlKinds[field] != "Комбо") continue;
        SCOPED_TRACE(f.definition.sFieldKeys[field].toStdString());
        const auto* combo = qobject_cast<QComboBox*>(f.pages->control(field, kElementMain));
        ASSERT_NE(combo, nullptr);
        // A combo gets one item for each entry whose list name equals the field's dictionary, so
        // the two counts must agree.
        EXPECT_EQ(combo->count(), f.definition.sDictionaryNames.count(dictionary));
        // Filling a combo can select its first item, which would look like a value that the user
        // entered; a new document must show none.
        EXPECT_TRUE(combo->currentText().isEmpty());
    }
}

// The next widget the Tab key moves to in the focus chain.
QWidget* nextTabStop(QWidget* widget) {
    // The focus chain is a ring, so the walk ends at the latest when it returns to the start; in
    // that case the widget itself is the answer.
    QWidget* next = widget->nextInFocusChain();
    // Passes over widgets that the Tab key does not reach, those that hand their focus to another
    // one, and the inner parts of a control, recognised by a parent that carries an element
    // number.
    while (next != widget && (!(next->focusPolicy() & Qt::TabFocus) || next->focusProxy() ||
                              (next->parentWidget() && !next->parentWidget()->property("elementNumber").isNull())))
        next = next->nextInFocusChain();
    return next;
}

TEST(PageBuilding, TabOrderFollowsTheDefinitionWithinAPage) {
    PagesFixture f;
    QWidget* number = f.pages->control(f.field("ТЛНомер"), kElementMain);
    QWidget* basis = f.pages->control(f.field("ТЛОснДляПодгГрадПлан"), kElementMain);
    QWidget* region = f.pages->control(f.field("ТЛСубРФ"), kElementMain);
    EXPECT_EQ(nextTabStop(number), basis);
    // The separator between them takes no tab position.
    EXPECT_EQ(nextTabStop(basis), region);
}

TEST(PageBuilding, FieldValuesGoInAndOutOfTheControls) {
    PagesFixture f;
    const int multiLine = f.field("ТЛОснДляПодгГрадПлан");
    EXPECT_TRUE(f.pages->setFieldText(multiLine, "первая\r\nвторая"));
    // Field texts use CR LF on the outside while the text box holds a bare line feed, so the value
    // is converted in both directions. Comparing both forms shows that neither conversion leaks
    // into the other.
    EXPECT_EQ(f.pages->fieldText(multiLine), "первая\r\nвторая");
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(f.pages->control(multiLine, kElementMain))->toPlainText(),
              "первая\nвторая");
    EXPECT_TRUE(f.pages->setFieldText(f.field("ТЛСубРФ"), "Область"));
    EXPECT_EQ(f.pages->fieldText(f.field("ТЛСубРФ")), "Область");
    // A leap day shows that the date passes through unchanged.
    EXPECT_TRUE(f.pages->setFieldDate(f.field("ТЛДатаПредставления"), QDate(2020, 2, 29)));
    EXPECT_EQ(f.pages->fieldDate(f.field("ТЛДатаПредставления")), QDate(2020, 2, 29));
    EXPECT_TRUE(f.pages->setFieldChecked(f.field("МПАвтоПечать"), true));
    EXPECT_EQ(f.pages->fieldChecked(f.field("МПАвтоПечать")), true);
    // The wrong accessor for a kind, a computed field and a copy without a page answer nothing.
    EXPECT_FALSE(f.pages->setFieldChecked(f.field("ТЛНомер"), true));
    // An absent value is nullopt and not an empty date or text, so a caller can tell a wrong
    // element from an empty field.
    EXPECT_EQ(f.pages->fieldDate(f.field("ТЛНомер")), std::nullopt);
    EXPECT_FALSE(f.pages->setFieldText(f.field("ИНФСвед"), "x"));
    // elementNumber(2, 0) is 1000, the first field in copy 2; a new document has just copy 1 of
    // its sections.
    EXPECT_EQ(f.pages->fieldText(elementNumber(2, 0)), std::nullopt);
    EXPECT_EQ(f.pages->grid(f.field("ТЛНомер")), nullptr);
}

TEST(PageBuilding, RebuildingOnlyTheTabsLeavesTheControlsAlone) {
    PagesFixture f;
    f.pages->setFieldText(0, "12");
    QWidget* before = f.pages->control(0, kElementMain);
    // With true as first argument only the tab strip is rebuilt. The same pointer afterwards
    // proves that the control was not replaced by a new one holding the same text.
    f.pages->BuildSectionPages(true, -1);
    EXPECT_EQ(f.tabCount(), 6);
    EXPECT_EQ(f.pages->control(0, kElementMain), before);
    EXPECT_EQ(f.pages->fieldText(0), "12");
}

TEST(PageBuilding, ResetRemovesEveryPageControlAndStartsOver) {
    PagesFixture f;
    // A QPointer turns null when its object is destroyed, so it can be tested after the reset
    // where a plain pointer would dangle.
    QPointer<QWidget> old = f.pages->control(0, kElementMain);
    // The state is moved away from its defaults first; otherwise the checks after the reset would
    // pass even if nothing had been cleared.
    f.state.setCopyPrinted(2, 1, true);
    f.state.setPageScrollPosition(1, 1, 7);
    f.state.raster(2, 1)->filePath = "a.png";
    f.pages->ResetDocument();
    // The old control must be gone by the time the call returns, as no events are processed in
    // between.
    EXPECT_TRUE(old.isNull());
    // After the reset the six tabs are back but no control is registered.
    EXPECT_EQ(f.pages->registry().size(), 0);
    EXPECT_EQ(f.tabCount(), 6);
    EXPECT_FALSE(f.state.copyPrinted(2, 1));
    EXPECT_EQ(f.state.pageScrollPosition(1, 1), 0);
    EXPECT_TRUE(f.state.raster(2, 1)->filePath.isEmpty());
    // The first section keeps its copy 1, so the document does not end up without a page.
    EXPECT_TRUE(f.state.copyPresent(0, 1));
}

}  // namespace
}  // namespace veredan::testing

namespace veredan::testing {
namespace {

TEST(PageBuilding, KindsWithoutBuiltinFieldsGetTheirControls) {
    DocumentDefinition d = DocumentDefinition::buildBuiltin();
    // The kinds are replaced before the fixture takes the definition, because the controls are
    // created from it while the window is built.
    d.sFieldControlKinds[0] = "Надпись";
    d.sFieldControlKinds[1] = "Исправить";
    d.sFieldControlKinds[3] = "ТекстН";
    d.sFieldControlKinds[4] = "ТекстДата";
    PagesFixture f(std::move(d));

    // A caption-only field shows its caption centred in the control column.
    auto* label = qobject_cast<QLabel*>(f.pages->control(0, kElementMain));
    ASSERT_NE(label, nullptr);
    // One label serves as main control and as caption, so a change made through either part shows
    // in both.
    EXPECT_EQ(label, f.pages->control(0, kElementCaption));
    EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(label->isVisible());
    // The label must begin in the right half of the frame; the 1 allows for rounding in the
    // division.
    EXPECT_GT(label->x(), f.pages->fieldFrame()->width() / 2 - 1);

    // A hidden value with a fill button: the box and its caption stay out of sight.
    QWidget* hiddenText = f.pages->control(1, kElementMain);
    ASSERT_NE(hiddenText, nullptr);
    // The box exists although it is hidden, so its value can still be reached through the element
    // number.
    EXPECT_FALSE(hiddenText->isVisible());
    EXPECT_TRUE(qobject_cast<QLabel*>(f.pages->control(1, kElementCaption))->text().isEmpty());
    auto* fill = qobject_cast<QPushButton*>(f.pages->control(1, kElementButton));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->text(), "Заполнить");

    EXPECT_NE(qobject_cast<QLineEdit*>(f.pages->control(3, kElementMain)), nullptr);
    // This kind also creates a real line edit and merely keeps it hidden.
    EXPECT_FALSE(f.pages->control(3, kElementMain)->isVisible());
    // This kind holds its date as plain text, so it is reached through the text accessors and not
    // through fieldDate.
    EXPECT_TRUE(f.pages->setFieldText(4, "01.02.2003"));
    EXPECT_EQ(f.pages->fieldText(4), "01.02.2003");
}

}  // namespace
}  // namespace veredan::testing
