/*
 * Exercises the print commands and the dialogs that choose what to print. The command tests run
 * through a fixture that joins a real definition and state to scripted prompts, a recording
 * printer and a recording status line, so that no user or office program takes part. Prompt
 * answers and the printer's result have to be set before a command runs, because the command uses
 * them up while it works. The dialog tests do without the fixture: they build items from the
 * state, press widgets found by object name, and store the ticks back to see what changed.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include "output/printing/print_fixture.h"
#include "output/printing/print_selection_dialog.h"
#include "platform/settings_store.h"
#include "platform/status_sink.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::FakeFieldReader;
using testing::RecordingPrinter;
using testing::ScriptedPrompts;

// Expected in two situations: the selection dialog was declined, or an Excel print ran while the
// printer's answer was still at its default.
const QString kNotPrinted = QStringLiteral("Печать не была выполнена.");

// Members are initialised in the order they are declared, so this order matters: state is built
// from definition, printer from state, and context from those before it. The two callbacks capture
// the fixture, which lets a test change dialogAnswer between two calls on the same context.
class PrintCommands : public ::testing::Test {
protected:
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    DocumentState state = testing::newPlanState(definition);
    ScriptedPrompts prompts;
    RecordingStatusSink status;
    RecordingPrinter printer{state};
    // Returned by the context's dialog callback; false acts as a cancelled dialog.
    bool dialogAnswer = false;
    // Counts calls of the dialog callback, so a test can also show that the dialog was skipped.
    int dialogShown = 0;
    QStringList tips;  // the status line's tool tips
    PrintCommandContext context{definition, state, prompts, status, printer,
                                [this] {
                                    ++dialogShown;
                                    return dialogAnswer;
                                },
                                [this](const QString& details) { tips << details; }};
    int kind(const char* key) { return definition.НомерРаздела(QString::fromUtf8(key)); }
};

// Two other sections are ticked beforehand and no copy of ОКС is. The printer must see just the
// copy on screen, and afterwards the earlier ticks must be back with no tick left on ОКС, whether
// the user said Yes or No.
TEST_F(PrintCommands, CurrentSectionPrintsOnlyTheCopyOnScreenAndPutsTheSelectionBack) {
    state.setCopyPrinted(kind("Титульный"), 1, true);
    state.setCopyPrinted(kind("Чертеж"), 1, true);
    state.setCopyCount(kind("ОКС"), 2);
    state.setCopyPresent(kind("ОКС"), 2, true);
    struct Case {
        const char* name;
        PrintApplication application;
        QString caption;
        Answer answer;
        int expectedCopy;  // 0: nothing printed
        QString question;
    };
    const Case cases[] = {
        {"Yes on ОКС", PrintApplication::Word, "ОКС", Answer::Yes, 1, "Печатать текущий раздел?"},
        {"No changes nothing", PrintApplication::Word, "ОКС", Answer::No, 0, "Печатать текущий раздел?"},
        {"second copy", PrintApplication::Writer, "ОКС (2)", Answer::Yes, 2,
         "Печатать текущий раздел в Writer (OpenOffice.org)?"},
    };
    printer.answer = {"/д/Документы ВРД", {"/д/Документы ВРД/План ОКС.doc", "/д/Документы ВРД/План ОКС.doc.pdf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the size check below would also count the print of an earlier case.
        printer.calls.clear();
        prompts.then(c.answer);
        printCurrentSection(context, c.application, {"ОКС", c.caption});
        EXPECT_EQ(prompts.messages().back().text, c.question);
        if (c.expectedCopy == 0) {
            EXPECT_TRUE(printer.calls.empty());
        } else {
            ASSERT_EQ(printer.calls.size(), 1u);
            // Each pair is a section number and a copy number. The copy comes from the tab
            // caption: "ОКС" gives copy 1 and "ОКС (2)" gives copy 2, though the key is the same.
            EXPECT_EQ(printer.calls[0].selected, (std::vector<std::pair<int, int>>{{kind("ОКС"), c.expectedCopy}}));
            // The status texts pile up over the cases, so just the last two belong to this print.
            EXPECT_EQ(status.texts().mid(status.texts().size() - 2),
                      (QStringList{"Идет заполнение документа...",
                                   "Готово. Сохранено в папку /д/Документы ВРД: План ОКС.doc, План ОКС.doc.pdf."}));
        }
        EXPECT_TRUE(state.copyPrinted(kind("Титульный"), 1));
        EXPECT_TRUE(state.copyPrinted(kind("Чертеж"), 1));
        EXPECT_FALSE(state.copyPrinted(kind("ОКС"), 1));
        EXPECT_FALSE(state.copyPrinted(kind("ОКС"), 2));
    }
    EXPECT_EQ(dialogShown, 0);
    // One answer was queued for each case, so this also shows that the question was really asked
    // each time.
    EXPECT_TRUE(prompts.allAnswered());
}

// Both refusals come before the yes/no question, which is why a single Ok is queued for each. The
// first section can't be printed at all; the second could be, but its copy 1 has been taken out of
// the plan.
TEST_F(PrintCommands, RefusalsPrintNothingAndKeepTheSelection) {
    state.setCopyPrinted(kind("Титульный"), 1, true);
    state.setCopyPresent(kind("Участок"), 1, false);
    struct Case {
        QString key;
        QString text;
        MessageIcon icon;
    };
    const Case cases[] = {
        {"Настройки", "Данный раздел не предназначен для печати.", MessageIcon::Information},
        {"Участок",
         "Данный раздел невозможно распечатать, так как он не добавлен в Градостроительный план. Нажмите кнопку "
         "\"Добавить раздел\" на панели инструментов, заполните раздел, затем выполните печать.",
         MessageIcon::Exclamation},
    };
    for (const Case& c : cases) {
        prompts.then(Answer::Ok);
        printCurrentSection(context, PrintApplication::Word, {c.key, c.key});
        EXPECT_EQ(prompts.messages().back().text, c.text);
        EXPECT_EQ(prompts.messages().back().icon, c.icon);
    }
    EXPECT_TRUE(printer.calls.empty());
    EXPECT_TRUE(state.copyPrinted(kind("Титульный"), 1));
    EXPECT_FALSE(state.copyPrinted(kind("Настройки"), 1));
}

TEST_F(PrintCommands, ExcelPrintsOnlyFromTheDrawingTab) {
    // Two answers are needed because the tab is checked after the question: Yes agrees to print,
    // then Ok closes the refusal.
    prompts.then(Answer::Yes).then(Answer::Ok);
    printCurrentSection(context, PrintApplication::Excel, {"Участок", "Участок"});
    EXPECT_TRUE(prompts.messages().back().text.startsWith("Печать в Microsoft Excel предусмотрена"));
    EXPECT_TRUE(printer.calls.empty());

    // The printer's answer is still at its default, so this print ends with kNotPrinted. The
    // status texts are compared in full, which also shows that the refused print above wrote
    // nothing to the status line.
    prompts.then(Answer::Yes);
    printCurrentSection(context, PrintApplication::Excel, {"Чертеж", "Чертеж"});
    ASSERT_EQ(printer.calls.size(), 1u);
    EXPECT_EQ(printer.calls[0].currentKind, kind("Чертеж"));
    // The Excel route says it works, as the others do, and how it ended.
    EXPECT_EQ(status.texts(), (QStringList{"Идет заполнение документа...", kNotPrinted}));

    printer.answer = {"/д", {"/д/План Чертеж.xlsx"}};
    prompts.then(Answer::Yes);
    printCurrentSection(context, PrintApplication::Excel, {"Чертеж", "Чертеж"});
    // Skips the two texts left by the previous print.
    EXPECT_EQ(status.texts().mid(2),
              (QStringList{"Идет заполнение документа...", "Готово. Сохранено в папку /д: План Чертеж.xlsx."}));
}

// Paths are numbered from 1, so a count of 2 gives "/д/План 1 Раздел 1.odt" and "/д/План 1 Раздел
// 2.odt"; 0 gives an empty list. The name must not contain a marker such as %1, because the second
// arg() would fill that one in.
QStringList numberedFiles(int count, const QString& name = "План 1 Раздел") {
    QStringList files;
    for (int i = 1; i <= count; ++i) files << QStringLiteral("/д/%1 %2.odt").arg(name).arg(i);
    return files;
}

// A print that wrote nothing, or whose documents the printer did not get,
// never ends with "Готово."; names too many or too long for the status line
// give way to their count, and the names go into the line's tool tip.
TEST_F(PrintCommands, StatusAfterAPrintSaysWhatWasWritten) {
    // In printed, the braces hold the folder, the files, whether the print was cancelled, the
    // printer's message and whether the printer failed. Cases without a printer message leave the
    // last two at their defaults.
    struct Case {
        PrintedDocuments printed;
        QString status;
        QString tip;
    };
    // With the number and extension each name has 66 characters, so two of them already give way
    // to a count, while three names of 19 characters are still listed.
    const QString longName = QString(60, QChar(u'ж'));
    // The counts also cover the Russian plural forms: 21 takes "файл", 2 and 4 take "файла", 10
    // and 12 take "файлов". 12 and 21 matter most, since the last digit alone would give 12 the
    // wrong form, and a plain "more than one" test would fail on 21.
    const Case cases[] = {
        {{"/д", {}, false}, "Документы не сформированы.", ""},
        {{"/д", {}, true}, "Печать прервана. Документы не сохранены.", ""},
        {{"/д", {"/д/План Титульный.odt", "/д/План Участок.odt"}, true},
         "Печать прервана. Сохранено в папку /д: План Титульный.odt, План Участок.odt.", ""},
        {{"/д", numberedFiles(3), false},
         "Готово. Сохранено в папку /д: План 1 Раздел 1.odt, План 1 Раздел 2.odt, План 1 Раздел 3.odt.", ""},
        {{"/д", numberedFiles(10), false}, "Готово. Сохранено в папку /д: 10 файлов.",
         numberedFiles(10).replaceInStrings("/д/", "").join('\n')},
        {{"/д", numberedFiles(4), false}, "Готово. Сохранено в папку /д: 4 файла.",
         numberedFiles(4).replaceInStrings("/д/", "").join('\n')},
        {{"/д", numberedFiles(2, longName), false}, "Готово. Сохранено в папку /д: 2 файла.",
         numberedFiles(2, longName).replaceInStrings("/д/", "").join('\n')},
        {{"/д", numberedFiles(21), true}, "Печать прервана. Сохранено в папку /д: 21 файл.",
         numberedFiles(21).replaceInStrings("/д/", "").join('\n')},
        {{"/д", numberedFiles(12), false}, "Готово. Сохранено в папку /д: 12 файлов.",
         numberedFiles(12).replaceInStrings("/д/", "").join('\n')},
        // What the printer did comes after "Готово." when it took the documents,
        // instead of it when it did not; Cancel says "Печать прервана." alone.
        {{"/д", {"/д/План.odt"}, false, "Отправлено на принтер Office: План.odt.", false},
         "Готово. Отправлено на принтер Office: План.odt. Сохранено в папку /д: План.odt.", ""},
        {{"/д", {"/д/План.odt"}, false, "Не напечатано: не выбран принтер по умолчанию.", true},
         "Не напечатано: не выбран принтер по умолчанию. Сохранено в папку /д: План.odt.", ""},
        {{"/д", {"/д/План.odt"}, true, "Не напечатано: не создан файл pdf.", true},
         "Печать прервана. Сохранено в папку /д: План.odt.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        printer.answer = c.printed;
        // The true argument skips the dialog. dialogAnswer is still false, so a dialog shown by
        // mistake would end the print and fail the case.
        printSelectedSections(context, PrintApplication::Writer, true, {"Титульный", "Титульный"});
        EXPECT_EQ(status.last(), c.status);
        // value() gives an empty string for an index out of range, so no tip at all passes as "".
        // After a case with a tip, the command has to report an empty one, or the old tip would be
        // found here.
        EXPECT_EQ(tips.value(tips.size() - 1), c.tip);
    }
}

// A declined dialog must stop the command before the printer is reached, and an accepted one must
// pass on the chosen application. The count of 2 shows that the dialog was asked for both times.
TEST_F(PrintCommands, WithoutPreselectionTheDialogComesFirst) {
    dialogAnswer = false;
    printSelectedSections(context, PrintApplication::Word, false, {"Титульный", "Титульный"});
    EXPECT_EQ(status.last(), kNotPrinted);
    EXPECT_TRUE(printer.calls.empty());

    dialogAnswer = true;
    printSelectedSections(context, PrintApplication::Writer, false, {"Титульный", "Титульный"});
    EXPECT_EQ(dialogShown, 2);
    ASSERT_EQ(printer.calls.size(), 1u);
    EXPECT_EQ(printer.calls[0].application, PrintApplication::Writer);
}

// A column holds 15 items and two columns show at once. So 46 items fill 4 columns and the first
// visible one can go up to 2, 40 items allow 1, and 30 or fewer stay at 0. Steps beyond either end
// leave the position unchanged.
TEST(PrintSelectionPaging, ArrowsMoveByOneColumn) {
    struct Case {
        int items, first, step, expected;
    };
    const Case cases[] = {
        {40, 0, 1, 1}, {40, 1, 1, 1}, {40, 1, -1, 0}, {40, 0, -1, 0}, {30, 0, 1, 0}, {5, 0, 1, 0}, {0, 0, 1, 0},
        {46, 1, 1, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pagedFirstColumn(c.items, c.first, c.step), c.expected) << c.items << " " << c.first;
    }
    // Starting at column 1 skips items 0 to 14. The index in each place counts through the whole
    // list, while the places themselves count from 0, so places[15] is item 30, the top of the
    // second visible column. That column holds 10 items, which puts the last one 9 rows down.
    const auto places = pagedItemPlaces(40, 1, 2880);
    ASSERT_EQ(places.size(), 25u);  // items 15..39
    EXPECT_EQ(places.front().index, 15);
    EXPECT_EQ(places.front().left, 240);
    EXPECT_EQ(places[15].index, 30);
    EXPECT_EQ(places[15].left, 2880);
    EXPECT_EQ(places[15].top, 240);
    EXPECT_EQ(places.back().top, 240 + 360 * 9);
}

// Uses isVisibleTo() because isVisible() is false for each box until the dialog is shown, and most
// tests never show it. Callers index the result by item, so they rely on the boxes having been
// created in list order. The dialog must contain a group box named Frame1.
std::vector<QCheckBox*> visibleItems(QDialog& dialog) {
    std::vector<QCheckBox*> shown;
    for (QCheckBox* box : dialog.findChild<QGroupBox*>("Frame1")->findChildren<QCheckBox*>()) {
        if (box->isVisibleTo(&dialog)) shown.push_back(box);
    }
    return shown;
}

TEST(PrintSelectionDialog, NewPlanListsFiveSectionsInOneNarrowColumn) {
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    DocumentState state = testing::newPlanState(definition);
    state.setCopyPrinted(definition.НомерРаздела("Чертеж"), 1, true);
    const auto items = printSelectionItems(definition, state);
    auto dialog = makeSectionSelectionDialog(items, {});
    EXPECT_EQ(dialog->objectName(), "frmUrDial");
    EXPECT_EQ(dialog->width(), 4050 / 15);
    QStringList captions;
    // A "+" after the caption marks a ticked box, so one comparison covers order, text and ticks.
    for (QCheckBox* box : visibleItems(*dialog)) captions << box->text() + (box->isChecked() ? "+" : "");
    EXPECT_EQ(captions, (QStringList{"Титульный", "Чертеж+", "Участок", "ОКС", "Разделение"}));

    dialog->show();
    EXPECT_TRUE(dialog->grab().save(testing::artifactPath("print_selection.png")));

    // Unticking the drawing and OK stores it and reports the change.
    visibleItems(*dialog)[1]->setChecked(false);
    // Ticking another section as well checks that storing works in both directions.
    visibleItems(*dialog)[0]->setChecked(true);
    EXPECT_TRUE(storeSectionSelection(items, dialog->ticks(), state));
    EXPECT_FALSE(state.copyPrinted(definition.НомерРаздела("Чертеж"), 1));
    EXPECT_TRUE(state.copyPrinted(definition.НомерРаздела("Титульный"), 1));
    // Настройки is a section of the definition but isn't offered in the list, so storing must not
    // tick it.
    EXPECT_FALSE(state.copyPrinted(definition.НомерРаздела("Настройки"), 1));
    EXPECT_FALSE(storeSectionSelection(items, dialog->ticks(), state));  // the same ticks change nothing
}

// 36 copies of ОКС and the four other sections make 40 items, which is three columns. Copy 1 is
// item 3, so copy 2 is item 4.
TEST(PrintSelectionDialog, FortyItemsPageAndClearAllReachesHiddenItems) {
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    DocumentState state = testing::newPlanState(definition);
    const int oks = definition.НомерРаздела("ОКС");
    state.setCopyCount(oks, 36);
    for (int j = 1; j <= 36; ++j) {
        state.setCopyPresent(oks, j, true);
        state.setCopyPrinted(oks, j, true);
    }
    const auto items = printSelectionItems(definition, state);
    ASSERT_EQ(items.size(), 40u);
    EXPECT_EQ(items[4].caption, "ОКС (2)");
    auto dialog = makeSectionSelectionDialog(items, {});
    EXPECT_EQ(dialog->width(), 5640 / 15);
    EXPECT_EQ(visibleItems(*dialog).size(), 30u);
    auto* next = dialog->findChild<QPushButton*>("Cmd1_1");
    auto* previous = dialog->findChild<QPushButton*>("Cmd1_0");
    // QRect::right() is left + width - 1, hence the added 1; the expected edge is 5430 / 15 = 362.
    EXPECT_EQ(next->geometry().right() + 1, (120 + 5310) / 15);
    next->click();
    EXPECT_EQ(visibleItems(*dialog).size(), 25u);
    // The second click has no further column to reach, so the first visible column stays at 1.
    next->click();
    EXPECT_EQ(dialog->firstColumn(), 1);
    previous->click();
    EXPECT_EQ(visibleItems(*dialog).size(), 30u);

    // The view is back at the first column, so items 30 to 39, copies 28 to 36 of ОКС among them,
    // are hidden when the ticks are cleared. Storing then shows that they were cleared too.
    dialog->findChild<QPushButton*>("Отметить_0")->click();
    storeSectionSelection(items, dialog->ticks(), state);
    for (int j = 1; j <= 36; ++j) EXPECT_FALSE(state.copyPrinted(oks, j)) << j;

    dialog->findChild<QPushButton*>("Отметить_1")->click();
    dialog->show();
    EXPECT_TRUE(dialog->grab().save(testing::artifactPath("print_selection_40.png")));
}

// 26 copies and four other sections make exactly 30 items, the most that fit without paging, so
// the arrow must do nothing.
TEST(PrintSelectionDialog, ThirtyItemsDoNotPageAndCancelKeepsTheSelection) {
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    DocumentState state = testing::newPlanState(definition);
    const int oks = definition.НомерРаздела("ОКС");
    state.setCopyCount(oks, 26);
    for (int j = 1; j <= 26; ++j) state.setCopyPresent(oks, j, true);
    auto dialog = makeSectionSelectionDialog(printSelectionItems(definition, state), {});
    dialog->findChild<QPushButton*>("Cmd1_1")->click();
    EXPECT_EQ(dialog->firstColumn(), 0);
    EXPECT_EQ(visibleItems(*dialog).size(), 30u);
    // Ticks everything before cancelling. The copies staying unticked in the state shows that the
    // dialog's ticks don't reach it until they are stored.
    dialog->findChild<QPushButton*>("Отметить_1")->click();
    dialog->findChild<QPushButton*>("CancelButton")->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    for (int j = 1; j <= 26; ++j) EXPECT_FALSE(state.copyPrinted(oks, j));
}

TEST(PrintSelectionDialog, SheetsModeKeepsEmptySheetsChoiceInUserSettings) {
    MemorySettingsStore settings;
    settings.setValue(kUserSection, "isPust", "1");
    auto dialog = makeSheetSelectionDialog("Чертеж", 3, settings, {});
    auto* option = dialog->findChild<QCheckBox*>("Check1");
    ASSERT_TRUE(option->isVisibleTo(dialog.get()));
    EXPECT_TRUE(option->isChecked());
    // Integer division drops the remainder: 6835 / 15 gives 455.
    EXPECT_EQ(dialog->findChild<QPushButton*>("OKButton")->y(), 6835 / 15);
    EXPECT_EQ(visibleItems(*dialog)[2]->text(), "Чертеж [3]");
    option->setChecked(false);
    visibleItems(*dialog)[1]->setChecked(false);
    // Storing does two things: it returns one flag per sheet, in list order, and writes the option
    // back to the settings as "0" or "1".
    const SheetSelection result = storeSheetSelection(*dialog, settings);
    EXPECT_EQ(result.bSheetPrintFlags, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(result.bPrintEmptySheets);
    EXPECT_EQ(settings.value(kUserSection, "isPust"), "0");

    // A stored text that is neither "0" nor "1" must read as unticked.
    settings.setValue(kUserSection, "isPust", "да");
    EXPECT_FALSE(makeSheetSelectionDialog("Чертеж", 1, settings, {})->optionTicked());
}

// Splitting after the leading slash gives a, an empty entry, c and d at positions 0 to 3. The
// empty entry is left out of the items but keeps its position, so c is item 1 at position 2.
TEST(PrintSelectionDialog, ImportChoiceKeepsListPositions) {
    const auto items = importChoiceItems("/a//c/d");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].caption, "c");
    EXPECT_EQ(items[1].position, 2);
    auto dialog = makeImportChoiceDialog(items, {});
    EXPECT_EQ(dialog->windowTitle(), "Импорт ГКН");
    // The ticks go by item and the result by position: the third item, d, comes out as 3, where
    // its item index would have given 2.
    EXPECT_EQ(importChoiceList(items, {true, false, true}), "/0/3");
}

}  // namespace
}  // namespace veredan
