/*
 * Drives adding, deleting and clearing of document sections through the toolbar of a real window,
 * and asks the section commands whether a copy holds data. SectionWindow opens a request document
 * with one kind of section, whose template comes from requestTextsWithTable(). The tabs on screen
 * and the copies that DocumentState counts as present are checked apart, since the tab of an
 * optional section is shown before its copy exists. Prompts are answered from the fixture, which
 * also records the questions in order.
 */
#include <gtest/gtest.h>

#include <QTabBar>

#include "document/document_state.h"
#include "platform/grid_model.h"
#include "platform/status_sink.h"
#include "settings_document_fixture.h"
#include "settings_window/settings_section_commands.h"
#include "settings_window/settings_window_editing.h"
#include "settings_window_fixture.h"
#include "settings_window/request_kind.h"

#include <QStatusBar>

namespace veredan::testing {
namespace {


// The clearing and filling tests rely on this mix: a text with the NotXML_ prefix, which clears as
// a print field, another text, a password, a date, a list, a check box and a table. A text field
// added here also belongs in their key lists, or it keeps the text it opened with and makes the
// copies there count as filled.
QStringList requestFields() {
    return {fieldRecord({kRequestKind, "NotXML_Печать", "Для печати", "", "Текст", "1"}),
            fieldRecord({kRequestKind, "Номер", "Номер", "", "Текст", "1"}),
            fieldRecord({kRequestKind, "Пароль", "Пароль", "", "Пароль", "1"}),
            fieldRecord({kRequestKind, "Дата", "Дата", "", "Дата", "1"}),
            fieldRecord({kRequestKind, "Вид", "Вид", "", "Комбо", "1"}),
            fieldRecord({kRequestKind, "Флаг", "Флаг", "", "ГалочкаДа", "1"}),
            fieldRecord({kRequestKind, "Таблица", "Таблица", "", "Таблица", "3"})};
}

SettingsTemplateTexts requestTextsWithTable(bool required, bool multiCopy) {
    SettingsTemplateTexts texts = oneKindTexts(required, multiCopy, requestFields());
    texts.gridColumns = columnRecord({kRequestKind, "Таблица", "А", "А", "1000", "0"}) +
                        columnRecord({kRequestKind, "Таблица", "Б", "Б", "1000", "0"});
    return texts;
}

struct SectionWindow {
    // Declared before window, so the window is destroyed first, while the settings, prompts and
    // storage it uses still exist.
    SettingsWindowFixture fx;
    std::unique_ptr<SettingsWindow> window;

    SectionWindow(bool required, bool multiCopy) {
        fx.settings.setValue("User", "QNewPart", "0");  // no optional-section question while switching tabs
        window = fx.open(requestOpening(), requestTextsWithTable(required, multiCopy));
    }
    DocumentPages& pages() const { return window->pages(); }
    DocumentState& state() const { return pages().state(); }
    QTabBar* tabs() const { return pages().tabStrip(); }
    QString status() const { return window->statusBar()->currentMessage(); }
    // The same key on another copy is another element: with copy 2, Номер is the field on the
    // second tab.
    int element(const QString& key, int copy = 1) const {
        return elementNumber(copy, pages().definition().НомерЗакладки(key));
    }
    SettingsSectionCommands& commands() const { return window->editing()->sectionCommands(); }
};

TEST(SettingsSectionCommands, AddingACopyFollowsTheKindsRules) {
    struct Case {
        const char* name;
        bool required;
        bool multiCopy;
        int presetCount;       // copies counted before; copy 1 present when the kind is required
        QString message;       // "" none
        int tabsAfter;
        bool copy1Present;
    };
    const QString single = "Невозможно добавить раздел, т.к. в документе этот раздел может быть только в одном "
                           "экземпляре.";
    const QString tooMany =
        "Невозможно добавить раздел, т.к. это превысит максимально допустимое количество экземпляров раздела: 300.";
    const Case cases[] = {
        {"single copy present", true, false, 1, single, 1, true},
        {"optional copy shown, not present", false, true, 0, "", 1, true},
        {"second copy of a multi-copy kind", true, true, 1, "", 2, true},
        {"the 301st copy", true, true, 300, tooMany, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SectionWindow w(c.required, c.multiCopy);
        // Sets only the counter and adds no tabs, which is why the case with 300 copies still
        // expects one tab.
        w.state().setCopyCount(0, c.presetCount);
        w.window->Toolbar1_ButtonClick("RAdd");
        EXPECT_EQ(w.fx.prompts.asked, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(w.tabs()->count(), c.tabsAfter);
        // An optional section already has a tab before it is added, so adding copy 1 only marks it
        // present and the tab count stays at 1.
        EXPECT_EQ(w.state().copyPresent(0, 1), c.copy1Present);
        // A successful add marks the window changed; a refused one must not.
        EXPECT_EQ(w.window->windowTitle().endsWith(" *"), c.message.isEmpty());
        EXPECT_EQ(w.status(), c.message.isEmpty() ? "Раздел был добавлен." : c.message == single || c.message == tooMany
                                                                               ? "Невозможно добавить раздел."
                                                                               : "");
    }
}

TEST(SettingsSectionCommands, AFullTabStripRefusesUnlessQuiet) {
    SectionWindow w(false, true);
    while (w.tabs()->count() < 255) w.tabs()->addTab("лишняя");
    QString key;
    // The quiet call drops the message but not the limit: copy 1 is still not present at the end.
    // That copy already has its tab, so a full strip refuses even an add that would need no new
    // one.
    w.pages().ДобавитьРаздел(key, true);
    EXPECT_TRUE(w.fx.prompts.asked.isEmpty());
    w.window->Toolbar1_ButtonClick("RAdd");
    EXPECT_EQ(w.fx.prompts.asked,
              QStringList{"Невозможно добавить раздел, т.к. это превысит максимально допустимое количество разделов: 255."});
    EXPECT_FALSE(w.state().copyPresent(0, 1));
}

TEST(SettingsSectionCommands, DeletingACopyTakesItsTabOrEmptiesItInPlace) {
    const QString ask = "Удалить текущий раздел?";
    {
        SCOPED_TRACE("a copy that is not present is refused before any question");
        // The optional section has its tab but was not added, so the message comes alone, without
        // the delete question.
        SectionWindow w(false, true);
        w.window->Toolbar1_ButtonClick("RDel");
        EXPECT_EQ(w.fx.prompts.asked, QStringList{"Этот раздел можно только добавить, но нельзя удалить."});
        EXPECT_EQ(w.status(), "Раздел не был удален.");
    }
    {
        SCOPED_TRACE("the last copy of a required kind: asked, then refused");
        SectionWindow w(true, false);
        w.fx.prompts.answers = {Answer::Yes};
        w.window->Toolbar1_ButtonClick("RDel");
        // The order matters: the refusal for a required section comes after the user has
        // confirmed.
        EXPECT_EQ(w.fx.prompts.asked,
                  (QStringList{ask, "Этот раздел нельзя удалить, так как он является обязательным."}));
        EXPECT_TRUE(w.state().copyPresent(0, 1));
    }
    {
        SCOPED_TRACE("path A: one of two copies goes with its tab");
        SectionWindow w(true, true);
        w.window->Toolbar1_ButtonClick("RAdd");
        ASSERT_EQ(w.tabs()->count(), 2);
        w.pages().setFieldText(w.element("Номер", 2), "второй");
        w.fx.prompts.answers = {Answer::Yes};
        // Adding leaves the new copy's tab current, and RDel works on the current tab, so copy 2
        // goes and copy 1 stays.
        w.window->Toolbar1_ButtonClick("RDel");
        EXPECT_EQ(w.tabs()->count(), 1);
        EXPECT_FALSE(w.state().copyPresent(0, 2));
        EXPECT_EQ(w.tabs()->currentIndex(), 0);
        EXPECT_EQ(w.status(), "Раздел удален.");
    }
    {
        SCOPED_TRACE("path B: the only copy of an optional kind keeps its tab, emptied");
        SectionWindow w(false, true);
        w.window->Toolbar1_ButtonClick("RAdd");
        // Filled first, so that the empty field at the end shows the effect of the delete and not
        // a field that was empty from the start.
        w.pages().setFieldText(w.element("Номер"), "первый");
        w.fx.prompts.answers = {Answer::Yes};
        w.window->Toolbar1_ButtonClick("RDel");
        EXPECT_EQ(w.tabs()->count(), 1);
        EXPECT_FALSE(w.state().copyPresent(0, 1));
        EXPECT_EQ(w.pages().fieldText(w.element("Номер")), "");
    }
    {
        SCOPED_TRACE("No keeps the copy");
        SectionWindow w(true, true);
        w.window->Toolbar1_ButtonClick("RAdd");
        w.fx.prompts.answers = {Answer::No};
        w.window->Toolbar1_ButtonClick("RDel");
        EXPECT_EQ(w.tabs()->count(), 2);
    }
}

TEST(SettingsSectionCommands, ClearingFieldsEmptiesItsGroupOnly) {
    struct Case {
        const char* menuKey;
        Answer answer;
        QStringList emptied;  // of the keyed text values
    };
    // The password is in neither partial group, so only keyClear empties it.
    const Case cases[] = {
        {"keyClearPrint", Answer::Yes, {"NotXML_Печать"}},
        {"keyClearXML", Answer::Yes, {"Номер", "Вид"}},
        {"keyClear", Answer::Yes, {"NotXML_Печать", "Номер", "Пароль", "Вид"}},
        {"keyClearXML", Answer::No, {}},
    };
    const QStringList textKeys = {"NotXML_Печать", "Номер", "Пароль", "Вид"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menuKey);
        SectionWindow w(true, false);
        // Has to differ from the date a freshly built field shows, or a rebuilt page could not be
        // told from an untouched one.
        const QDate past(2001, 2, 3);
        w.pages().setFieldDate(w.element("Дата"), past);
        w.pages().setFieldChecked(w.element("Флаг"), true);
        GridModel* grid = w.pages().grid(w.element("Таблица"));
        ASSERT_NE(grid, nullptr);
        grid->setTextMatrix(1, 1, "ячейка");
        // Filling the controls may have marked the window changed, so the flag is reset to make
        // the later check speak for clearing alone.
        w.window->setModified(false);
        w.fx.prompts.answers = {c.answer};
        w.window->Toolbar1_ButtonMenuClick(c.menuKey);
        EXPECT_EQ(w.fx.prompts.asked, QStringList{"Данное действие невозможно отменить. Очистить поля?"});
        for (const QString& key : textKeys) {
            SCOPED_TRACE(key.toStdString());
            EXPECT_EQ(w.pages().fieldText(w.element(key)).value_or("?").isEmpty(), c.emptied.contains(key));
        }
        const bool cleared = c.answer == Answer::Yes;
        const bool all = QString(c.menuKey) == "keyClear";
        // Dates and check boxes stay unless the whole page set is built again.
        EXPECT_EQ(w.pages().fieldDate(w.element("Дата")) == past, !all);
        // Fetched again because keyClear builds new pages, after which the earlier grid pointer
        // must not be used.
        GridModel* after = w.pages().grid(w.element("Таблица"));
        // The table goes with the XML group: keyClearXML and keyClear empty it, while
        // keyClearPrint leaves the cell.
        EXPECT_EQ(after->textMatrix(1, 1).isEmpty(), cleared && QString(c.menuKey) != "keyClearPrint");
        EXPECT_EQ(w.window->modified(), cleared);
        EXPECT_EQ(w.status(), cleared ? "Поля успешно очищены." : "");
    }
}

TEST(SettingsSectionCommands, ACopyIsFilledWhenAnyFieldHoldsData) {
    struct Case {
        const char* name;
        std::function<void(SectionWindow&)> fill;
        bool filled;
    };
    // Today's date and a ticked box do not count as data; another date, a single table cell or a
    // password alone does.
    const Case cases[] = {
        {"loaded texts", [](SectionWindow&) {}, true},
        {"nothing", [](SectionWindow&) {}, false},
        {"a check box alone", [](SectionWindow& w) { w.pages().setFieldChecked(w.element("Флаг"), true); }, false},
        {"today's date", [](SectionWindow& w) { w.pages().setFieldDate(w.element("Дата"), QDate::currentDate()); },
         false},
        {"another date", [](SectionWindow& w) { w.pages().setFieldDate(w.element("Дата"), QDate(2001, 2, 3)); }, true},
        {"a table cell", [](SectionWindow& w) { w.pages().grid(w.element("Таблица"))->setTextMatrix(1, 2, "x"); },
         true},
        {"a password", [](SectionWindow& w) { w.pages().setFieldText(w.element("Пароль"), "secret"); }, true},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SectionWindow w(true, false);
        // The first case keeps the texts the window opened with; the later ones start with empty
        // texts and today's date, so that their fill step supplies the only data.
        if (!first) {
            for (const char* key : {"NotXML_Печать", "Номер", "Пароль", "Вид"})
                w.pages().setFieldText(w.element(key), QString());
            w.pages().setFieldDate(w.element("Дата"), QDate::currentDate());
        }
        first = false;
        c.fill(w);
        EXPECT_EQ(w.commands().РазделЗаполнен(kRequestKind), c.filled);
    }
    // The copy comes from the text's digits, and the kind must then be named exactly as that text.
    SectionWindow w(true, false);
    // This window still has its opening texts, which the first case counted as filled, so false
    // here comes from the name not matching.
    EXPECT_FALSE(w.commands().РазделЗаполнен(kRequestKind + "1"));
    EXPECT_FALSE(w.commands().РазделЗаполнен("requestgrp"));
}

}  // namespace
}  // namespace veredan::testing
