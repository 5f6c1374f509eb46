/*
 * Runs the coordinate copy dialog against a small made-up document and reads back what the user
 * would have chosen. DialogRun owns the document state, table pages, scripted prompts and
 * remembered presets; open() builds a dialog over them and loads its source list. A test then
 * picks an item, changes styles or presses OK, and looks at choice(), the presets and the line
 * width. Replies to prompts have to be queued before the step that asks for them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include "common/style_pictures.h"
#include "document/element_numbers.h"
#include "drawing/point_tools/coordinate_copy_dialog.h"
#include "platform/status_sink.h"
#include "point_tools_fixture.h"
#include "support/scripted_prompts.h"

namespace veredan::testing {
namespace {

// A suffixed key has one letter more than the table's name in the definition: "ТКоордС" stands for
// the table "ТКоорд".
PointTableCatalogueEntry entry(const QString& key, const QString& caption, int suffixed) {
    PointTableCatalogueEntry e;
    e.key = key;
    e.caption = caption;
    e.suffixed = suffixed;
    return e;
}

// Two sections: "Текст" (kind 0) with the table "ТКоорд", "Графика" (kind 1) with "ГТочки".
struct DialogRun {
    DocumentDefinition definition =
        definitionOf({"Текст", "Графика"}, {{"ТКоорд", "Текст"}, {"ГТочки", "Графика"}});
    DocumentState state;
    FakePointTablePages pages;
    StyleImageLists pictures;
    ScriptedPrompts prompts;
    RecordingStatusSink status;
    QString lineWidth = "0.5";
    CoordinateCopyPresets presets;
    PointTableCatalogue catalogue{entry("ТКоордС", "Координаты", 1), entry("ГТочки", "Точки чертежа", 0)};
    // Declared last so that it is destroyed first, before the presets, line width and other
    // objects that open() hands to it.
    std::unique_ptr<frmImDial> dialog;

    DialogRun() {
        addCopy(0, 1, true);
        addCopy(1, 1, true);
        addCopy(1, 2, false);  // an empty table: not listed
        addCopy(1, 3, true);
        state.setCopyCount(1, 4);  // copy 4 not present
        // Copy 4 has data but is not marked present, so only the missing mark keeps it out of the
        // list.
        pages.addGrid(elementNumber(4, 1), 2, 3).setTextMatrix(1, 1, "1");
    }
    void addCopy(int kind, int copy, bool filled) {
        // Takes the larger count, so adding a lower copy later does not drop the higher ones.
        state.setCopyCount(kind, std::max(state.copyCount(kind), copy));
        state.setCopyPresent(kind, copy, true);
        // Two rows are the caption row and one data row; a table counts as filled once the data
        // row holds a value.
        GridModel& grid = pages.addGrid(elementNumber(copy, kind), 2, 3);
        if (filled) grid.setTextMatrix(1, 1, "5000");
    }
    bool open(bool fromGr = true) {
        const CoordinateCopyServices services{definition, state, pages, pictures, prompts, status, lineWidth, {}};
        // Each call makes a new dialog over the same presets, so a second opening sees what the
        // earlier OK stored.
        dialog = std::make_unique<frmImDial>(fromGr, catalogue, services, presets);
        return dialog->load();
    }
    QStringList items() const {
        QStringList texts;
        for (int i = 0; i < dialog->sourceList()->count(); ++i) texts << dialog->sourceList()->itemText(i);
        return texts;
    }
    void choose(int item) {
        dialog->sourceList()->setCurrentIndex(item);
        // Called by hand, so the test does not depend on which combo box signal the dialog listens
        // to.
        dialog->sourceChanged();
    }
    void ok() { dialog->findChild<QPushButton*>("OKButton")->click(); }
};

TEST(CoordinateCopyDialog, ListsPresentCopiesWithDataAndConfirms) {
    DialogRun run;
    ASSERT_TRUE(run.open());
    // Copy 1 is listed without a number and copy 3 as "(3)". The entry for every section comes
    // last.
    EXPECT_EQ(run.items(), (QStringList{"Координаты", "Точки чертежа", "Точки чертежа (3)", "Все разделы"}));
    EXPECT_TRUE(run.dialog->allTables()->isHidden());
    // Item 2 is copy 3 of "ГТочки", so a mix-up of list position and copy number would show in the
    // choice.
    run.choose(2);
    run.ok();
    ASSERT_TRUE(run.dialog->choice());
    EXPECT_EQ(run.dialog->choice()->chosenSection, "ГТочки");
    EXPECT_EQ(run.dialog->choice()->chosenCopy, 3);
    EXPECT_TRUE(run.dialog->choice()->copyAllTables);
    EXPECT_EQ(run.presets.sChosenSection, "ГТочки");
    EXPECT_EQ(run.presets.lChosenCopy, 3);

    // The next opening starts at the remembered copy; a suffixed key is kept with its letter.
    ASSERT_TRUE(run.open());
    EXPECT_EQ(run.dialog->sourceList()->currentText(), "Точки чертежа (3)");
    run.choose(0);
    run.ok();
    EXPECT_EQ(run.dialog->choice()->chosenSection, "ТКоордС");
    EXPECT_EQ(run.dialog->choice()->chosenCopy, 1);
}

TEST(CoordinateCopyDialog, PresetFallbacks) {
    struct Case {
        const char* what;
        QString section;
        int copy;
        QString expected;
    };
    // A remembered pair of key and copy that is not in the list falls back to the first item. "-4"
    // is the key of the entry for every section, and its copy number, here 7, plays no part.
    const Case cases[] = {
        {"nothing remembered", "", 1, "Координаты"},
        {"copy 1 has no number", "ГТочки", 1, "Точки чертежа"},
        {"a copy no longer listed", "ГТочки", 2, "Координаты"},
        {"every section", "-4", 7, "Все разделы"},
        {"an unknown key", "Нет", 1, "Координаты"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogRun run;
        run.presets.sChosenSection = c.section;
        run.presets.lChosenCopy = c.copy;
        ASSERT_TRUE(run.open());
        EXPECT_EQ(run.dialog->sourceList()->currentText(), c.expected);
    }
}

TEST(CoordinateCopyDialog, EverySectionGreysBothBoxesAndKeepsTheStylesOpen) {
    DialogRun run;
    run.presets.newPointStyles.fromSourceTable = true;
    run.presets.existingPointStyles.pointSymbol = "квадрат 2 мм";
    ASSERT_TRUE(run.open());
    // Lists 0 to 3 belong to new points and 4 to 7 to existing ones. Within each group the order
    // is point symbol, point colour, line type and line colour.
    EXPECT_FALSE(run.dialog->styleCombo(0)->isEnabled()) << "from the source table: the new-point lists are off";
    EXPECT_EQ(run.dialog->styleCombo(3)->currentText(), "черный");
    EXPECT_TRUE(run.dialog->styleCombo(4)->isEnabled());
    EXPECT_EQ(run.dialog->styleCombo(4)->currentText(), "квадрат 2 мм");
    // Item 3 is the entry for every section. It opens the new-point lists again, although
    // fromSourceTable stays set and is still returned in the choice.
    run.choose(3);
    EXPECT_EQ(run.dialog->allCopies()->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(run.dialog->allTables()->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(run.dialog->styleCombo(0)->isEnabled());
    run.ok();
    ASSERT_TRUE(run.dialog->choice());
    EXPECT_EQ(run.dialog->choice()->chosenSection, "-4");
    EXPECT_TRUE(run.dialog->choice()->copyAllCopies) << "a grey box counts as ticked";
    EXPECT_TRUE(run.dialog->choice()->newPointStyles.fromSourceTable);
    EXPECT_EQ(run.dialog->choice()->existingPointStyles.pointSymbol, "квадрат 2 мм");

    // Ticking "из исходной таблицы" for existing points on a table resets that group to the defaults.
    DialogRun table;
    ASSERT_TRUE(table.open());
    table.dialog->fromSource(1)->setChecked(true);
    // Group 1 is the existing points, lists 4 to 7. They are reset to the defaults and then
    // disabled.
    table.dialog->groupChanged(1);
    EXPECT_EQ(table.dialog->styleCombo(4)->currentText(), "окружн. зал.");
    EXPECT_EQ(table.dialog->styleCombo(7)->currentText(), "красный");
    EXPECT_FALSE(table.dialog->styleCombo(7)->isEnabled());
}

TEST(CoordinateCopyDialog, PaletteAndWidthAnswers) {
    struct Case {
        const char* what;
        int combo;
        ScriptedPrompts::Reply answer;
        QString text;
        QString lineWidth;
    };
    // Lists 1 and 5 are colours and ask through the palette; 2 and 6 are line types and ask for a
    // width. In the last case the blank answer leaves the style text alone but still replaces the
    // remembered width with " ".
    const Case cases[] = {
        {"a colour is shown as its number", 1, 255, "255", "0.5"},
        {"a cancelled palette keeps the colour", 5, ScriptedPrompts::Cancelled{}, "черный", "0.5"},
        {"a width is shown and remembered", 2, QString("0.8"), "0.8", "0.8"},
        {"a cancelled width keeps the style and the width", 6, ScriptedPrompts::Cancelled{}, "сплошная", "0.5"},
        {"a blank width keeps the style", 2, QString(" "), "сплошная", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogRun run;
        // Both groups start with the same texts, so a cancelled prompt in either can be checked
        // against known values.
        run.presets.newPointStyles = {"окружн.", "черный", "сплошная", "черный"};
        run.presets.existingPointStyles = run.presets.newPointStyles;
        ASSERT_TRUE(run.open());
        run.prompts.then(c.answer);
        QComboBox* combo = run.dialog->styleCombo(c.combo);
        // The last item of a list is the one that opens the prompt. Afterwards the list has to
        // show the answer or go back to its earlier text.
        run.dialog->chooseStyle(c.combo, combo->count() - 1);
        EXPECT_TRUE(run.prompts.allAnswered());
        EXPECT_EQ(combo->currentText(), c.text);
        EXPECT_EQ(run.lineWidth, c.lineWidth);
    }
}

TEST(CoordinateCopyDialog, NothingToCopySaysSo) {
    for (const bool emptyCatalogue : {true, false}) {
        SCOPED_TRACE(emptyCatalogue ? "empty catalogue" : "only empty tables");
        DialogRun run;
        if (emptyCatalogue) {
            run.catalogue.clear();
        } else {
            run.catalogue = {entry("ГТочки", "x", 0)};
            // With copies 1 and 3 gone, "ГТочки" has only the empty copy 2 and the absent copy 4,
            // so nothing can be listed.
            run.state.setCopyPresent(1, 1, false);
            run.state.setCopyPresent(1, 3, false);
        }
        // Queued before open() because the message appears while the dialog is loading; load()
        // then returns false.
        run.prompts.then(Answer::Ok);
        EXPECT_FALSE(run.open());
        EXPECT_EQ(run.status.last(), "Перенос координат не выполнен.");
        EXPECT_EQ(run.prompts.messages().at(0).text, "В текстовых и графических разделах не найдены координаты для переноса!");
        EXPECT_EQ(run.prompts.messages().at(0).icon, MessageIcon::Information);
    }
}

TEST(CoordinateCopyDialog, ATextTargetHidesTheStyles) {
    DialogRun run;
    // With false the style lists are not filled, so their texts are empty in the choice and, after
    // OK, in the presets too.
    ASSERT_TRUE(run.open(false));
    EXPECT_EQ(run.dialog->styleCombo(0)->count(), 0);
    run.ok();
    ASSERT_TRUE(run.dialog->choice());
    EXPECT_EQ(run.dialog->choice()->newPointStyles.pointSymbol, "");
    EXPECT_EQ(run.presets.newPointStyles.lineColor, "") << "OK stores the empty texts";
}

}  // namespace
}  // namespace veredan::testing
