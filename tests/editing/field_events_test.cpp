/*
 * Checks how FieldEvents turns Qt events on the pages' controls into the document's modified flag
 * and calls to its host, and how MoveToNextField carries the focus onward. EventsFixture builds
 * the pages, starts the watching and clears the flag; a test then edits a control, sends it an
 * event or calls FieldEvents directly. Results show up in f.state.flags.bModified, in the counters
 * and lists of RecordingHost, and in the application's focus widget. The bDocumentLoading and
 * filling switches change what counts as the user's edit, so they have to be set before the edit.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "document/element_numbers.h"
#include "document/pages_fixture.h"
#include "editing/field_events.h"
#include "editing/next_field.h"

namespace veredan::testing {
namespace {

// filling is the one value fed to the code under test; the other members only collect the calls
// made to the host.
struct RecordingHost final : FieldEventHost {
    bool fillingDocument() const override { return filling; }
    void refreshTitle() override { ++titles; }
    void rememberXmlParameters() override { ++xmlRefreshes; }
    void columnWidthSettingClicked(bool ticked) override { widthClicks.append(ticked); }
    void applySingleFolderOption(bool fill) override { folderOptions.append(fill); }
    void showLandUseMenu(int element, const QPoint& position) override { menus.append({element, position}); }

    bool filling = false;
    int titles = 0;
    int xmlRefreshes = 0;
    QList<bool> widthClicks;
    QList<bool> folderOptions;
    QList<std::pair<int, QPoint>> menus;
};

struct EventsFixture {
    // The body runs after all members are built, so the controls exist when the watching starts.
    EventsFixture() {
        events.watchControls();
        // Qt moves the focus widget only within the active window, so without this the setFocus
        // calls in the tests would have no visible result.
        QApplication::setActiveWindow(f.pages.get());
        // Whatever building the pages did to the flag must not count as an edit.
        f.state.flags.bModified = false;
    }
    int element(const QString& key) const { return elementNumber(1, f.field(key)); }
    QWidget* control(const QString& key) const { return f.pages->control(element(key), kElementMain); }
    template <typename T>
    T* control(const QString& key) const {
        // Gives null when the control is of another type, which is why some tests assert the
        // pointer before they use it.
        return qobject_cast<T*>(control(key));
    }
    // Leaves the current tab alone when no tab has the key. A control must be on the shown tab
    // before it can take the focus.
    void showTab(const QString& sectionKey) {
        for (int i = 0; i < f.tabCount(); ++i)
            if (f.pages->tabKey(i) == sectionKey) f.pages->selectTab(i);
    }
    // sendEvent delivers at once, past the event queue, so the effect can be checked on the next
    // line. The release goes to the same target even if the press has moved the focus away.
    static void press(QWidget* target, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &up);
    }
    // Resets the flag and the two counters but not the lists, which keep growing through a test.
    void clearMarks() {
        f.state.flags.bModified = false;
        host.titles = host.xmlRefreshes = 0;
    }

    PagesFixture f;
    RecordingHost host;
    // Refers to the pages and the host, so it stays last: built after them and destroyed before
    // them.
    FieldEvents events{*f.pages, host};
};

// Loading suppresses the XML refresh for every kind, but the modified flag only for a combo's
// edited text. A date marks the document and never refreshes the XML parameters.
TEST(FieldEvents, EditsMarkTheDocumentModifiedByKindAndLoading) {
    EventsFixture e;
    const struct {
        const char* kind;
        bool loading;
        bool modified;
        int xmlRefreshes;
    } cases[] = {
        {"text", false, true, 1},   {"text", true, true, 0},    {"lines", false, true, 1}, {"lines", true, true, 0},
        {"combo", false, true, 1},  {"combo", true, false, 0},  {"date", false, true, 0},  {"date", true, true, 0},
    };
    for (const auto& c : cases) {
        e.clearMarks();
        e.f.state.flags.bDocumentLoading = c.loading;
        const std::string kind = c.kind;
        // The loading value is part of the text, "70" and then "71". Setting the same text twice
        // would emit no change signal, and the second case would test nothing.
        if (kind == "text") e.control<QLineEdit>("ТЛНомер")->setText("7" + QString::number(c.loading));
        if (kind == "lines") e.control<QPlainTextEdit>("ТЛОснДляПодгГрадПлан")->setPlainText(QString::number(c.loading));
        if (kind == "combo") e.control<QComboBox>("ТЛМунРн")->setEditText(QString::number(c.loading));
        // January 1 and then January 2, since a date edit too signals only a real change.
        if (kind == "date") e.control<QDateEdit>("ТЛДатаПодготовкиПлана")->setDate(QDate(2020, 1, 1 + c.loading));
        e.f.state.flags.bDocumentLoading = false;
        EXPECT_EQ(e.f.state.flags.bModified, c.modified) << kind << c.loading;
        // The title is refreshed exactly once for an edit that marks the document, and not at all
        // otherwise.
        EXPECT_EQ(e.host.titles, c.modified ? 1 : 0) << kind << c.loading;
        EXPECT_EQ(e.host.xmlRefreshes, c.xmlRefreshes) << kind << c.loading;
    }
    // Choosing a combo's item marks the plan also while loading, without the XML refresh.
    e.clearMarks();
    e.f.state.flags.bDocumentLoading = true;
    // Qt emits activated only for a choice made by the user, so changing the index from code would
    // not do; the signal is raised by hand.
    emit e.control<QComboBox>("ТЛМунРн")->activated(0);
    e.f.state.flags.bDocumentLoading = false;
    EXPECT_TRUE(e.f.state.flags.bModified);
    EXPECT_EQ(e.host.xmlRefreshes, 0);

    // While the program fills the whole document nothing is the user's change.
    e.clearMarks();
    // Stronger than bDocumentLoading, under which a line edit's new text still marks the document.
    e.host.filling = true;
    e.control<QLineEdit>("ТЛНомер")->setText("из файла");
    EXPECT_FALSE(e.f.state.flags.bModified);
}

// Leaving marks the document only if tidying changed the text: "слова" stays unmarked, while "
// слова " loses its blanks and is marked. Trailing line breaks go as well.
TEST(FieldEvents, LeavingAFieldTidiesItsText) {
    EventsFixture e;
    const struct {
        const char* key;
        QString text;
        QString left;
        bool modified;
    } cases[] = {
        {"ТЛНомер", "  - -  ", "-", true},
        {"ТЛНомер", "слова", "слова", false},
        {"ТЛНомер", " слова ", "слова", true},
        {"ТЛОснДляПодгГрадПлан", "строка\r\n\r\n", "строка", true},
        {"ТЛМунРн", " район ", "район", true},
        {"ШБТитульный", "путь к файлу  ", "путь к файлу  ", false},  // browse fields keep their text
    };
    for (const auto& c : cases) {
        const int element = e.element(c.key);
        ASSERT_TRUE(e.f.pages->setFieldText(element, c.text)) << c.key;
        // Comes after setFieldText, so that only the effect of leaving the field is measured.
        e.clearMarks();
        e.events.fieldLeft(element);
        EXPECT_EQ(e.f.pages->fieldText(element), c.left) << c.key;
        EXPECT_EQ(e.f.state.flags.bModified, c.modified) << c.key;
    }
}

TEST(FieldEvents, FocusLeavingForAPopupOrAnotherWindowIsNoLeaving) {
    EventsFixture e;
    QLineEdit* number = e.control<QLineEdit>("ТЛНомер");
    number->setText(" 5 ");
    // With a popup or another window the user may come back to the same field, so its text must
    // not be tidied under the cursor.
    for (const Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(number, &out);
        EXPECT_EQ(number->text(), " 5 ");
    }
    // The same event with the Tab reason does count as leaving, which shows that the reason alone
    // makes the difference.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(number, &out);
    EXPECT_EQ(number->text(), "5");
}

TEST(FieldEvents, SettingsBoxesActOnlyForTheBoxThatHasTheFocus) {
    EventsFixture e;
    // The boxes lie on this tab and could not take the focus while it is hidden.
    e.showTab("Настройки");
    auto* oneFolder = e.control<QCheckBox>("МПВсеФайлыОдинПуть");
    auto* keepWidths = e.control<QCheckBox>("МПШиринаГраф");
    ASSERT_TRUE(oneFolder && keepWidths);

    // Clicked by the program while the focus is elsewhere: nothing.
    e.control("МППутьПлана")->setFocus();
    // click() toggles a box without moving the focus to it, so the focus has to be set separately
    // below.
    oneFolder->click();
    EXPECT_TRUE(e.host.folderOptions.isEmpty());
    EXPECT_FALSE(e.f.state.flags.bModified);

    oneFolder->setFocus(Qt::MouseFocusReason);
    oneFolder->click();
    EXPECT_EQ(e.host.folderOptions, QList<bool>{true});
    EXPECT_TRUE(e.f.state.flags.bModified);
    EXPECT_EQ(e.host.xmlRefreshes, 1);

    keepWidths->setFocus(Qt::MouseFocusReason);
    // Read before the click, because the click reverses the state; the host must be told the new
    // one.
    const bool ticked = !keepWidths->isChecked();
    keepWidths->click();
    EXPECT_EQ(e.host.widthClicks, QList<bool>{ticked});

    // While a document loads the folder box only locks or unlocks, unmarked.
    e.clearMarks();
    e.f.state.flags.bDocumentLoading = true;
    oneFolder->setFocus(Qt::MouseFocusReason);
    // The second reported click gives the opposite value, hence false after the earlier true.
    oneFolder->click();
    keepWidths->setFocus(Qt::MouseFocusReason);
    keepWidths->click();
    e.f.state.flags.bDocumentLoading = false;
    EXPECT_EQ(e.host.folderOptions, (QList<bool>{true, false}));
    // Still the one click from before loading: unlike the folder box, the width box is ignored
    // during loading.
    EXPECT_EQ(e.host.widthClicks.size(), 1);
    EXPECT_FALSE(e.f.state.flags.bModified);
}

TEST(FieldEvents, EnterWalksToTheNextFieldSkippingSeparators) {
    EventsFixture e;
    e.f.pages->resize(1000, 2400);  // the whole title page in view
    e.f.pages->selectTab(0);
    QWidget* combo = e.control("ТЛКемУтвержден");
    combo->setFocus();
    // Return here and the keypad's Enter below are different Qt keys, and both must walk on.
    EventsFixture::press(combo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), e.control("ШБТитульный"));

    QWidget* number = e.control("ТЛНомер");
    number->setFocus();
    EventsFixture::press(number, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), e.control("ТЛОснДляПодгГрадПлан"));

    // Enter in a field of several lines starts a new line.
    auto* lines = e.control<QPlainTextEdit>("ТЛОснДляПодгГрадПлан");
    lines->setPlainText("а");
    // setPlainText leaves the cursor at the start, where the new line would come before the letter
    // and give "\nа".
    lines->moveCursor(QTextCursor::End);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(lines, &enter);
    EXPECT_EQ(QApplication::focusWidget(), lines);
    EXPECT_EQ(lines->toPlainText(), "а\n");

    // The check box and the date field walk on too.
    QWidget* date = e.control("ТЛДатаПодготовкиПлана");
    date->setFocus();
    EventsFixture::press(date, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), e.control("ТЛРасшифровкаПодписи"));
}

// Uses a window too low for the page, so the next field lies below the visible part and moving to
// it must also scroll.
TEST(FieldEvents, EnterAtThePagesEndScrollsTheNextFieldIntoView) {
    EventsFixture e;
    e.f.pages->resize(1000, 420);
    e.f.pages->selectTab(0);
    QScrollBar* scroll = e.f.pages->pageScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    // Copied before the move, since scrolling changes lLastShownElement and the old value is
    // compared below.
    const int last = e.f.state.lLastShownElement;
    ASSERT_GE(last, 0);
    QWidget* lastShown = e.f.pages->control(last, kElementMain);
    ASSERT_TRUE(lastShown);
    lastShown->setFocus();
    EXPECT_TRUE(MoveToNextField(*e.f.pages, last));
    EXPECT_GT(scroll->value(), 0);
    const int focused = ЭлементНомер(QApplication::focusWidget());
    EXPECT_GT(focused, last);
    EXPECT_LE(focused, e.f.state.lLastShownElement);  // wholly in view

    // The last field of the page, scrolled to its end: the focus stays.
    scroll->setValue(scroll->maximum());
    // The field just before the first field of section kind 1 is the last one of kind 0. If kind 1
    // began at field 20, this would be field 19.
    const int end = elementNumber(1, e.f.definition.lSectionKindFirstFields.at(1) - 1);
    QWidget* endControl = e.f.pages->control(end, kElementMain);
    ASSERT_TRUE(endControl);
    endControl->setFocus();
    // False tells the caller that there was no next field to go to.
    EXPECT_FALSE(MoveToNextField(*e.f.pages, end));
    EXPECT_EQ(QApplication::focusWidget(), endControl);
}

TEST(FieldEvents, RightClickOnAPermittedUseFieldOpensTheLandUseList) {
    EventsFixture e;
    e.showTab("Участок");
    auto* uses = e.control<QPlainTextEdit>("ИНФОснВидыРазрИспЗУ");
    ASSERT_TRUE(uses);
    // The first point is relative to the widget and the second to the screen; the menu must get
    // the screen position.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(105, 205));
    // A text edit receives its mouse and menu events on its viewport, so that is where the event
    // is sent.
    QApplication::sendEvent(uses->viewport(), &rightClick);
    ASSERT_EQ(e.host.menus.size(), 1);
    EXPECT_EQ(e.host.menus[0].first, e.element("ИНФОснВидыРазрИспЗУ"));
    EXPECT_EQ(e.host.menus[0].second, QPoint(105, 205));
    EXPECT_EQ(e.events.popupElement(), e.element("ИНФОснВидыРазрИспЗУ"));

    // The keyboard's menu key and other fields keep their own menu.
    QContextMenuEvent fromKeyboard(QContextMenuEvent::Keyboard, QPoint(5, 5), QPoint(105, 205));
    QApplication::sendEvent(uses->viewport(), &fromKeyboard);
    // False means the click was not taken over, so the field's usual menu can appear.
    EXPECT_FALSE(e.events.rightClicked(e.element("ТЛНомер"), QPoint()));
    EXPECT_FALSE(e.events.rightClicked(e.element("ТЛМунРн"), QPoint()));
    EXPECT_EQ(e.host.menus.size(), 1);
    for (const char* key : {"ИНФСведВидахРазрИспЗУ", "ИНФУслРазрВидыИспЗУ", "ИНФВспомВидыИспЗУ"})
        EXPECT_TRUE(e.events.rightClicked(e.element(key), QPoint())) << key;
}

}  // namespace
}  // namespace veredan::testing
