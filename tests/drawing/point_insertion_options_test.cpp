/*
 * Checks how the point insertion options travel between the options kept by the caller, the
 * settings store and the user's choices. LoadPointInsertionForm builds a form from the kept
 * options, the next free number and a context; ConfirmPointInsertionForm turns the form into
 * options for one run and also updates the kept ones. Some tests edit the form directly. Others
 * drive the real dialog through ask(), which blocks until the dialog closes, so their clicks are
 * queued beforehand. The last one gets its answers from a scripted prompt instead of a window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include "drawing/document_point_numbers.h"
#include "drawing/point_insertion_dialog.h"
#include "drawing/point_insertion_prompt.h"
#include "platform/settings_store.h"
#include "support/scripted_insertion_options.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

// Both the object name and the widget type must match. The expectation puts the looked-up name in
// the test log, which tells a renamed widget from a wrong value.
template <typename T>
T* child(QWidget& dialog, const char* name) {
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Runs `act` on the dialog once it is shown modally.
void whenShown(const std::function<void(QDialog&)>& act) {
    // The zero timer fires only once an event loop runs, and here that is the dialog's own loop,
    // so whenShown must be called before ask(). The function is captured by copy because whenShown
    // has returned by the time it runs.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The cast gives null both when no modal widget is active and when the active one is not a
        // QDialog.
        if (dialog == nullptr) {
            ADD_FAILURE() << "no modal dialog";
            return;
        }
        act(*dialog);
    });
}

TEST(PointInsertionForm, OffersTheNextFreeNumberAndAppendingRows) {
    MemorySettingsStore settings;
    const PointInsertionOptions defaults;
    // 8 is the next free number and appears as text in the form. The empty context stands for an
    // ordinary import.
    const PointInsertionForm form = LoadPointInsertionForm(defaults, 8, settings, {});
    EXPECT_EQ(form.startNumberText, "8");
    EXPECT_FALSE(form.fromCurrentRow);
    EXPECT_EQ(form.numberingMode, PointInsertionOptions::kNumberUndesignated);
    EXPECT_EQ(form.prefixMode, PointInsertionOptions::kPrefixNumbered);
    EXPECT_TRUE(form.startNorthWest);
    EXPECT_TRUE(form.blankRowAfterContour);
    EXPECT_FALSE(form.oneNumberForSamePoints);
    EXPECT_EQ(form.columnGroupCaption, "Столбцы для вставки (только для уточняемых)");

    // An empty drawing table offers 1.
    EXPECT_EQ(LoadPointInsertionForm(defaults, 0, settings, {}).startNumberText, "1");
    EXPECT_EQ(LoadPointInsertionForm(defaults, 1, settings, {.lateSchemaImport = true}).columnGroupCaption,
              "Столбцы для вставки (уточняемые, измененные)");
}

TEST(PointInsertionForm, TheStartNumberTyped) {
    // A number is read from the front of the text and the rest is ignored, so " 12abc" gives 12.
    // Text without a leading number, and numbers below 1, end as 1.
    const std::vector<std::pair<QString, std::int32_t>> cases = {
        {"0", 1}, {"-5", 1}, {"abc", 1}, {"", 1}, {"12", 12}, {" 12abc", 12},
        {"2.5", 2}, {"3.5", 4},  // halves to the even number
        {"4294967296", 8},       // beyond 32 bits: the offered number stays
    };
    for (const auto& [typed, start] : cases) {
        // A fresh store and fresh kept options for each case stop one case's start number from
        // leaking into the next.
        MemorySettingsStore settings;
        PointInsertionOptions kept;
        PointInsertionForm form = LoadPointInsertionForm(kept, 8, settings, {});
        form.startNumberText = typed;
        EXPECT_EQ(ConfirmPointInsertionForm(form, kept, settings, {}).lStartNumber, start) << typed.toStdString();
        EXPECT_EQ(kept.lStartNumber, start);
    }
}

TEST(PointInsertionForm, ConfirmingKeepsTheChoicesAndStoresTheOneNumberOption) {
    MemorySettingsStore settings;
    PointInsertionOptions kept;
    PointInsertionForm form = LoadPointInsertionForm(kept, 3, settings, {});
    form.fromCurrentRow = true;
    form.numberingMode = PointInsertionOptions::kNumberAll;
    form.prefixMode = PointInsertionOptions::kPrefixNever;
    form.swapXY = true;
    form.blankRowAfterContour = false;
    form.oneNumberForSamePoints = true;
    // The start number text is not edited above, so the 3 offered on loading comes back as the
    // run's start.
    const PointInsertionOptions run = ConfirmPointInsertionForm(form, kept, settings, {});
    EXPECT_TRUE(run.bFromCurrentRow);
    EXPECT_EQ(run.iNumberingMode, PointInsertionOptions::kNumberAll);
    EXPECT_EQ(run.iPrefixMode, PointInsertionOptions::kPrefixNever);
    EXPECT_TRUE(run.bSwapXY);
    EXPECT_FALSE(run.bBlankRowAfterContour);
    EXPECT_TRUE(run.bOneNumberForSamePoints);
    EXPECT_EQ(run.lStartNumber, 3);
    EXPECT_TRUE(kept.bFromCurrentRow);
    EXPECT_TRUE(kept.bSwapXY);
    // This one option also goes to the settings store, as "1" under "vil", and can therefore be
    // loaded again without the kept options.
    EXPECT_EQ(settings.value(kUserSection, "vil"), "1");
}

// The exchange-file import cannot choose the order options: they are off for
// its run, and the next import finds them as the user left them.
TEST(PointInsertionForm, TheExchangeFileImportTurnsTheOrderOptionsOffForItsRunOnly) {
    MemorySettingsStore settings;
    PointInsertionOptions kept;
    const PointInsertionDialogContext ukrainian{.ukrainianImport = true};
    const PointInsertionForm form = LoadPointInsertionForm(kept, 1, settings, ukrainian);
    EXPECT_FALSE(form.orderOptionsEnabled);
    EXPECT_FALSE(form.startNorthWest || form.clockwise || form.swapXY || form.skipVertexPoints);

    const PointInsertionOptions run = ConfirmPointInsertionForm(form, kept, settings, ukrainian);
    // The form's switched-off values reach the run but must not be written back to kept, unlike
    // the edits in the previous test.
    EXPECT_FALSE(run.bStartNorthWest || run.bClockwise || run.bSwapXY || run.bSkipVertexPoints);
    EXPECT_TRUE(kept.bStartNorthWest && kept.bClockwise && kept.bSkipVertexPoints);
    EXPECT_TRUE(LoadPointInsertionForm(kept, 1, settings, {}).startNorthWest);
}

TEST(PointInsertionDialog, TheOneNumberOptionOutlivesTheSettingsObject) {
    QTemporaryDir folder;
    const QString file = folder.filePath("veredan.ini");
    const ListedPointNumbers numbers;
    PointInsertionOptions kept;
    {
        // The first store lives only in this block, so the second one below has to take the value
        // from the file.
        IniSettingsStore settings(file);
        QtPointInsertionOptionsPrompt prompt(nullptr, settings, numbers, {});
        whenShown([](QDialog& dialog) {
            child<QCheckBox>(dialog, "Check2")->setChecked(true);
            child<QPushButton>(dialog, "OKButton")->click();
        });
        ASSERT_TRUE(prompt.ask(kept).has_value());
        settings.sync();
    }
    IniSettingsStore next(file);
    // Fresh options carry nothing over from the confirmed run, which leaves the file as the only
    // source of the tick.
    PointInsertionOptions fresh;
    EXPECT_TRUE(LoadPointInsertionForm(fresh, 1, next, {}).oneNumberForSamePoints);
}

TEST(PointInsertionDialog, CancelKeepsEveryOptionAndHelpOpensTheManual) {
    MemorySettingsStore settings;
    // Stored as "0" beforehand, so that the tick set before Cancel would show if it were saved.
    settings.setValue(kUserSection, "vil", "0");
    const ListedPointNumbers numbers({}, 8);
    int manualOpened = 0;
    QtPointInsertionOptionsPrompt prompt(nullptr, settings, numbers, [&] { ++manualOpened; });
    PointInsertionOptions kept;
    // 5 differs from the offered 8 and from the 40 typed later, so writing back either number
    // would be noticed.
    kept.lStartNumber = 5;
    const PointInsertionOptions before = kept;
    whenShown([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Параметры вставки");
        EXPECT_EQ(child<QLineEdit>(dialog, "Text1")->text(), "8");
        EXPECT_TRUE(child<QRadioButton>(dialog, "Option2_0")->isChecked());  // "Добавлять строки"
        EXPECT_FALSE(child<QGroupBox>(dialog, "ColumnGroup")->isVisible());
        // Help must call the callback and leave the dialog open, because the edits and Cancel
        // follow in the same session.
        child<QPushButton>(dialog, "HelpButton")->click();
        EXPECT_TRUE(dialog.isVisible());
        child<QRadioButton>(dialog, "Option2_1")->setChecked(true);
        child<QCheckBox>(dialog, "Check2")->setChecked(true);
        child<QLineEdit>(dialog, "Text1")->setText("40");
        child<QPushButton>(dialog, "CancelButton")->click();
    });
    EXPECT_FALSE(prompt.ask(kept).has_value());
    EXPECT_EQ(manualOpened, 1);
    EXPECT_EQ(kept.lStartNumber, before.lStartNumber);
    EXPECT_EQ(kept.bFromCurrentRow, before.bFromCurrentRow);
    EXPECT_EQ(settings.value(kUserSection, "vil"), "0");
}

TEST(PointInsertionDialog, ChoosingFromTheCurrentRowAndAScreenshot) {
    MemorySettingsStore settings;
    PointInsertionOptions kept;
    PointInsertionDialog dialog(LoadPointInsertionForm(kept, 8, settings, {}), {});
    dialog.show();
    // Lets the pending show and layout events run before the window is grabbed for the picture.
    QApplication::processEvents();
    dialog.grab().save(testing::artifactPath("insertion_options.png"));
    child<QRadioButton>(dialog, "Option2_1")->setChecked(true);
    child<QRadioButton>(dialog, "Option1_2")->setChecked(true);
    child<QRadioButton>(dialog, "Option4_0")->setChecked(true);
    // No button is clicked here: form() reads the state of the widgets and the confirm step is
    // called directly. The checks tie Option2_1 to the current row, Option1_2 to numbering all
    // points and Option4_0 to never adding a prefix.
    const PointInsertionOptions run = ConfirmPointInsertionForm(dialog.form(), kept, settings, {});
    EXPECT_TRUE(run.bFromCurrentRow);
    EXPECT_EQ(run.iNumberingMode, PointInsertionOptions::kNumberAll);
    EXPECT_EQ(run.iPrefixMode, PointInsertionOptions::kPrefixNever);
    EXPECT_EQ(run.lStartNumber, 8);
}

TEST(ScriptedPointInsertionOptions, AnswersThroughTheDialogsOwnSteps) {
    MemorySettingsStore settings;
    const ListedPointNumbers numbers({}, 8);
    testing::ScriptedPointInsertionOptions prompt(settings, numbers);
    // Answers are used up in order, one per ask(): the first call edits the form and confirms, the
    // second cancels.
    prompt.thenConfirm([](PointInsertionForm& form) { form.fromCurrentRow = true; }).thenCancel();
    PointInsertionOptions kept;
    const std::optional<PointInsertionOptions> run = prompt.ask(kept);
    ASSERT_TRUE(run.has_value());
    EXPECT_TRUE(run->bFromCurrentRow);
    EXPECT_EQ(run->lStartNumber, 8);
    EXPECT_FALSE(prompt.ask(kept).has_value());
    // The cancelled form is counted as shown too.
    EXPECT_EQ(prompt.shown().size(), 2u);
    EXPECT_TRUE(prompt.allAnswered());
}

}  // namespace
}  // namespace veredan
