/*
 * Drives the default styles dialog without a user: items are chosen by their text, and the
 * questions the dialog asks for a palette colour or a line width are answered from
 * ScriptedPrompts. A reply has to be queued before the item that asks is chosen, because the
 * dialog asks while handling the choice. The results are read back through styles(), and for
 * widths also through the lineWidth string that the dialog shares with the fixture. The last test
 * goes through ChooseDefaultStyles and its modal loop instead, where a timer presses the button.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>

#include "drawing/default_styles_dialog.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// g++ 12 wrongly warns that the variant reply may be used uninitialised in scripted answers.
#if !defined(__clang__)  // clang knows no such warning
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
void reply(ScriptedPrompts& prompts, ScriptedPrompts::Reply answer) { prompts.then(std::move(answer)); }
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The dialog is declared last and so destroyed first, while the prompts, the width and the counter
// it was given still exist.
struct DefaultStylesTest : ::testing::Test {
    DefaultStylesDialog& open(const NewPointStyles& styles = {}) {
        dialog = std::make_unique<DefaultStylesDialog>(styles, lineWidth, prompts, [this] { ++manuals; });
        dialog->show();
        return *dialog;
    }
    // Looks the item up by its text, so tests do not depend on list positions. A text that is not
    // in the list gives index -1.
    void choose(DefaultStylesDialog::Combo which, const QString& item) {
        dialog->chooseItem(which, dialog->combo(which)->findText(item));
    }
    ScriptedPrompts prompts;
    QString lineWidth = QStringLiteral("0,25");
    int manuals = 0;
    std::unique_ptr<DefaultStylesDialog> dialog;
};

TEST(ВыбратьСтрокуTest, FirstExactItemOrTheFirst) {
    QComboBox combo;
    combo.addItems({QStringLiteral("черный"), QStringLiteral("красный"), QStringLiteral("Красный")});
    // The match is case-sensitive: "красный" at index 1 is passed over for "Красный" at index 2.
    EXPECT_TRUE(ВыбратьСтроку(&combo, QStringLiteral("Красный")));
    EXPECT_EQ(combo.currentIndex(), 2);
    // A text without a match selects the first item and reports false, so the earlier selection at
    // index 2 is not kept. A null combo just gives false.
    EXPECT_FALSE(ВыбратьСтроку(&combo, QStringLiteral("255")));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_FALSE(ВыбратьСтроку(nullptr, QStringLiteral("x")));
}

TEST_F(DefaultStylesTest, OpensWithTheDefaultsAndOkKeepsThem) {
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Импорт сведений"));
    const NewPointStyles shown = dialog->styles();
    EXPECT_EQ(shown.sNewPointSymbol, QStringLiteral("окружн."));
    EXPECT_EQ(shown.sNewPointColor, QStringLiteral("черный"));
    EXPECT_EQ(shown.sNewLineStyle, QStringLiteral("сплошная"));
    EXPECT_EQ(shown.sNewLineColor, QStringLiteral("черный"));
    EXPECT_EQ(dialog->combo(DefaultStylesDialog::PointSymbol)->count(), 17);
    EXPECT_EQ(dialog->combo(DefaultStylesDialog::LineStyle)->count(), 12);
    EXPECT_EQ(dialog->combo(DefaultStylesDialog::PointColor)->count(), 7);
    // This button calls the manual callback given to the constructor, and the dialog stays open
    // with its styles.
    dialog->findChild<QPushButton*>(QStringLiteral("Комманда2"))->click();
    EXPECT_EQ(manuals, 1);
    dialog->grab().save(artifactPath(QStringLiteral("default_styles.png")));
}

TEST_F(DefaultStylesTest, PaletteChosenAndCancelled) {
    open();
    choose(DefaultStylesDialog::PointColor, QStringLiteral("красный"));
    // After a cancelled palette the colour chosen before it must return; the item "палитра..."
    // itself is never a valid style.
    reply(prompts, ScriptedPrompts::Cancelled{});
    choose(DefaultStylesDialog::PointColor, QStringLiteral("палитра..."));
    EXPECT_EQ(dialog->styles().sNewPointColor, QStringLiteral("красный"));
    reply(prompts, 0x00FF8040);  // red in the lowest byte
    choose(DefaultStylesDialog::LineColor, QStringLiteral("палитра..."));
    // A palette colour is kept as the decimal text of its number: 0x00FF8040 becomes "16744512".
    EXPECT_EQ(dialog->styles().sNewLineColor, QString::number(0x00FF8040));
    EXPECT_TRUE(prompts.allAnswered());
}

TEST_F(DefaultStylesTest, WidthTypedAndCancelled) {
    open();
    reply(prompts, QStringLiteral("0,5"));
    choose(DefaultStylesDialog::LineStyle, QStringLiteral("другая..."));
    EXPECT_EQ(dialog->styles().sNewLineStyle, QStringLiteral("0,5"));
    // A typed width goes to two places, the chosen style and the shared lineWidth, which started
    // as "0,25".
    EXPECT_EQ(lineWidth, QStringLiteral("0,5"));
    // Cancelled or empty: the previous style comes back, "другая..." is never kept.
    reply(prompts, ScriptedPrompts::Cancelled{});
    choose(DefaultStylesDialog::LineStyle, QStringLiteral("другая..."));
    EXPECT_EQ(dialog->styles().sNewLineStyle, QStringLiteral("0,5"));
    EXPECT_EQ(lineWidth, QStringLiteral("0,5"));
    // A named style is chosen first, so that the blank reply has something other than "0,5" to
    // fall back to.
    choose(DefaultStylesDialog::LineStyle, QStringLiteral("сплошная"));
    reply(prompts, QStringLiteral("  "));
    choose(DefaultStylesDialog::LineStyle, QStringLiteral("другая..."));
    EXPECT_EQ(dialog->styles().sNewLineStyle, QStringLiteral("сплошная"));
    EXPECT_TRUE(prompts.allAnswered());
}

// The texts are read-only and the fields narrow beside their pictures: each
// is shown from its first letter, not scrolled to where the cursor was left
// at its end ("сплошная" showed as "ошная").
TEST_F(DefaultStylesTest, EveryTextIsShownFromItsStart) {
    const auto expectAllFromStart = [this](const char* when) {
        SCOPED_TRACE(when);
        // All four combos are checked each time, since setting one text must not leave another
        // scrolled.
        for (const auto which : {DefaultStylesDialog::PointSymbol, DefaultStylesDialog::PointColor,
                                 DefaultStylesDialog::LineStyle, DefaultStylesDialog::LineColor}) {
            EXPECT_EQ(dialog->combo(which)->lineEdit()->cursorPosition(), 0) << dialog->combo(which)->currentText().toStdString();
        }
    };
    open();
    expectAllFromStart("opened");
    choose(DefaultStylesDialog::LineStyle, QStringLiteral("стрелка вправо"));
    reply(prompts, 0x00FF8040);
    choose(DefaultStylesDialog::PointColor, QStringLiteral("палитра..."));
    expectAllFromStart("chosen and from the palette");
    reply(prompts, ScriptedPrompts::Cancelled{});
    choose(DefaultStylesDialog::LineStyle, QStringLiteral("другая..."));
    expectAllFromStart("cancelled");
    EXPECT_TRUE(prompts.allAnswered());
}

// A colour number or a width from an earlier import is shown and kept by OK.
TEST_F(DefaultStylesTest, ValuesThatAreNoItemsAreKept) {
    NewPointStyles styles;
    // Neither text is in its list, so both must survive as free text instead of falling back to
    // the first item.
    styles.sNewPointColor = QStringLiteral("16744512");
    styles.sNewLineStyle = QStringLiteral("0,3");
    open(styles);
    EXPECT_EQ(dialog->styles().sNewPointColor, QStringLiteral("16744512"));
    EXPECT_EQ(dialog->styles().sNewLineStyle, QStringLiteral("0,3"));
}

TEST_F(DefaultStylesTest, OkReplacesAndCancelKeepsTheStyles) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        NewPointStyles styles;
        // ChooseDefaultStyles blocks in its modal loop, so the clicks are queued beforehand and
        // run once that loop handles events.
        QTimer::singleShot(0, [ok] {
            auto* dialogShown = qobject_cast<DefaultStylesDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogShown, nullptr);
            // Item 0 is "нет". It is chosen in both rounds, so the Cancel round proves that a
            // changed choice is dropped and "окружн." stays.
            dialogShown->chooseItem(DefaultStylesDialog::PointSymbol, 0);
            dialogShown->findChild<QPushButton*>(ok ? QStringLiteral("OKButton") : QStringLiteral("CancelButton"))->click();
        });
        EXPECT_EQ(ChooseDefaultStyles(styles, lineWidth, prompts, nullptr, nullptr), ok);
        EXPECT_EQ(styles.sNewPointSymbol, ok ? QStringLiteral("нет") : QStringLiteral("окружн."));
        EXPECT_EQ(styles.sNewPointColor, QStringLiteral("черный"));
    }
}

}  // namespace
}  // namespace veredan::testing
