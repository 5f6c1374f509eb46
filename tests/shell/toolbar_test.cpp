/*
 * Loads the main window through a ShellFixture and checks the toolbar that results: button order,
 * tips, menus, recent files, the pressed state of keyPod and the place of the document name box.
 * Stored settings go into the fixture before load(), and the expectations are read from the
 * toolbar afterwards. The two table-driven tests build a fresh fixture per case, so a value stored
 * for one case cannot reach the next. Menu checks work on two levels: the full action list, hidden
 * actions included, and the visible texts gathered by shownItemTexts.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "shell/toolbar_layout.h"
#include "shell_fixture.h"

namespace veredan {
namespace {

// A separator reads "-" followed by any text it carries (the menu would draw
// that text beside the line).
QStringList shownItemTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        // Hidden actions are skipped, so the result can be shorter than actions(): the Save menu
        // holds 9 actions and shows 4. A bare "-" in an expected list therefore also proves that
        // the separator carries no text.
        if (action->isVisible()) texts.append(action->isSeparator() ? QStringLiteral("-") + action->text() : action->text());
    }
    return texts;
}

TEST(Toolbar, AfterLoadShowsTheEditorsButtonsInOrderWithTheirTips) {
    testing::ShellFixture fixture;
    MainToolbar* toolbar = fixture.load().toolbar();
    EXPECT_EQ(toolbar->objectName(), QStringLiteral("Toolbar1"));

    const std::vector<std::pair<QString, QString>> expected = {
        {"New", "Создать (Ctrl+N)"},
        {"Open", "Открыть... (Ctrl+O)"},
        {"Save", "Сохранить (Ctrl+S)"},
        {"Print", "Печать текущего раздела (Ctrl+P)"},
        {"keyView", "Просмотр графики (F5)"},
        {"Copy", "Копировать (Ctrl+C)"},
        {"Paste", "Вставить (Ctrl+V)"},
        {"Undo", "Отменить (Ctrl+Z)"},
        {"RowAdd", "Вставить строку"},
        {"RowDel", "Удалить строку"},
        {"Calculate", "Рассчитать / заполнить (F9)"},
        {"keySim", "Вставить символ"},
        {"keyParameters", "Настройки"},
        {"keyUpdate", "Обновить программу"},
        {"Help", "Руководство пользователя (F1)"},
        {"keyPod", "Вкл/выкл. панель информации"},
    };
    // Gathered in the table's order and compared as a whole after the loop; the lookups by key
    // alone would miss a wrong order or an extra shown button.
    QStringList keys;
    for (const auto& [key, tip] : expected) {
        keys.append(key);
        const QToolButton* button = toolbar->button(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        EXPECT_EQ(button->toolTip(), tip) << key.toStdString();
        EXPECT_FALSE(button->icon().isNull()) << key.toStdString();
        EXPECT_TRUE(button->isEnabled()) << key.toStdString();
    }
    EXPECT_EQ(toolbar->shownButtonKeys(), keys);

    // Hidden at load or in the design, but present so that other code can pass them.
    for (const char* key : {"RAdd", "RDel", "RSep", "keyCopyFrom", "keyEDS1", "keyZip", "keyV", "keyPortal",
                            "keyCrypt", "keyRed", "keyMail"}) {
        ASSERT_NE(toolbar->buttonAction(key), nullptr) << key;
        EXPECT_FALSE(toolbar->isButtonShown(key)) << key;
    }
    // More than the 16 shown and 11 hidden keys named above; the remaining entries are covered by
    // this count only.
    EXPECT_EQ(toolbarButtons().size(), 38u);

    // Drop-down buttons carry their menus; keyPod stays pressed.
    for (const char* key : {"Open", "Save", "Print"}) {
        // In this mode the arrow opens the menu while the button itself can still be clicked for
        // its own action.
        EXPECT_EQ(toolbar->button(key)->popupMode(), QToolButton::MenuButtonPopup) << key;
        EXPECT_EQ(toolbar->button(key)->menu(), toolbar->menu(key)) << key;
    }
    EXPECT_TRUE(toolbar->button("keyPod")->isCheckable());
    EXPECT_FALSE(toolbar->button("Help")->isCheckable());
}

TEST(Toolbar, MenusShowTheirItemsAfterLoad) {
    testing::ShellFixture fixture;
    MainToolbar* toolbar = fixture.load().toolbar();

    // No recent files are stored here, so the menu holds its 13 fixed actions and nothing after
    // them; 10 of them are visible.
    EXPECT_EQ(toolbar->menu("Open")->actions().size(), 13);
    EXPECT_EQ(toolbar->openMenuFixed(), 13);
    EXPECT_EQ(shownItemTexts(toolbar->menu("Open")),
              QStringList({"Открыть...", "-", "Импорт координат...", "Импорт сведений из XML-файла...",
                           "Импорт координат из MapInfo", "Импорт изображения из MapInfo", "-",
                           "Вставить растр из файла...", "Вставить растр из раздела...",
                           "Вставить растр из плана (проекта, карты)... "}));
    EXPECT_EQ(shownItemTexts(toolbar->menu("Save")),
              QStringList({"Сохранить", "Сохранить как...", "-", "Экспортировать..."}));
    EXPECT_EQ(toolbar->menu("Save")->actions().size(), 9);
    EXPECT_EQ(shownItemTexts(toolbar->menu("Print")),
              QStringList({"Печать текущего раздела в Word", "Печать в Word...", "Соединить документы Word", "-",
                           "Печать текущего раздела в Excel", "-", "Печать текущего раздела в Writer",
                           "Печать в Writer...", "Соединить документы Writer", "-", "Открыть шаблон",
                           "Преобразовать в формат pdf..."}));

    // A click on an item reports its button, key, text and position.
    QList<ToolbarMenuItem> clicked;
    QObject::connect(fixture.window.get(), &MainWindow::menuItemClicked,
                     [&](const ToolbarMenuItem& item) { clicked.append(item); });
    // at() counts from 0 and includes hidden actions, while the reported index counts from 1:
    // action 5 arrives as index 6.
    toolbar->menu("Open")->actions().at(5)->trigger();
    toolbar->menu("Print")->actions().at(11)->trigger();
    // Stops the test before clicked[0] and clicked[1] could be read from a shorter list.
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked[0].buttonKey, "Open");
    EXPECT_EQ(clicked[0].key, "ImpXML");
    EXPECT_EQ(clicked[0].index, 6);
    EXPECT_EQ(clicked[1].buttonKey, "Print");
    EXPECT_EQ(clicked[1].key, "keyPDF");
    EXPECT_EQ(clicked[1].text, QStringLiteral("Преобразовать в формат pdf..."));
}

TEST(Toolbar, RecentFilesFollowTheOpenMenuOnlyInAnUnbrokenRunFromTheFirst) {
    const struct {
        // The number completes the setting's name: 0 is stored as LastFiles0. With 0, 1 and 3
        // stored, reading stops at the missing 2 and "d" is not shown; with 0 missing, nothing is
        // added, not even the separator.
        std::vector<std::pair<int, QString>> stored;
        QStringList tail;  // items after the 13 design items
    } cases[] = {
        {{}, {}},
        {{{0, "План 3"}, {1, "/home/u/a.vrd"}, {2, "План 1"}}, {"-", "План 3", "/home/u/a.vrd", "План 1"}},
        {{{0, "a"}, {1, "b"}, {3, "d"}}, {"-", "a", "b"}},
        {{{1, "b"}, {2, "c"}}, {}},
    };
    for (const auto& c : cases) {
        testing::ShellFixture fixture;
        for (const auto& [digit, file] : c.stored) {
            fixture.settings.setValue(kUserSection, QStringLiteral("LastFiles%1").arg(digit), file);
        }
        MainToolbar* toolbar = fixture.load().toolbar();
        const QList<QAction*> items = toolbar->menu("Open")->actions();
        QStringList tail;
        // Starts right after the fixed items, so with recent files the first one visited is the
        // added separator.
        for (qsizetype i = 13; i < items.size(); ++i) {
            tail.append(items[i]->isSeparator() ? QStringLiteral("-") : items[i]->text());
            EXPECT_TRUE(items[i]->isVisible());
            EXPECT_TRUE(items[i]->data().toString().isEmpty());
        }
        EXPECT_EQ(tail, c.tail) << c.stored.size();
        // The fixed count stays 13 however many recent files were added, so it still marks where
        // they begin.
        EXPECT_EQ(toolbar->openMenuFixed(), 13);
    }
}

TEST(Toolbar, InformationPanelButtonStartsFromTheStoredState) {
    // The results fit a leading number compared with 1: blanks before it and text after it do not
    // matter, so " 1", "1abc" and "1.0" press the button. "10" counts as ten, not as a 1 followed
    // by something, and leaves it released, as do an empty and an absent value.
    const struct {
        std::optional<QString> stored;
        bool pressed;
    } cases[] = {
        {std::nullopt, false}, {"0", false}, {"1", true},  {" 1", true}, {"1abc", true},
        {"1.0", true},         {"2", false}, {"10", false}, {"abc", false}, {"", false},
    };
    for (const auto& c : cases) {
        testing::ShellFixture fixture;
        if (c.stored) fixture.settings.setValue(kUserSection, "fghjk", *c.stored);
        EXPECT_EQ(fixture.load().toolbar()->informationPanelPressed(), c.pressed)
            << c.stored.value_or("<absent>").toStdString();
    }
}

TEST(Toolbar, DocumentNameBoxFollowsTheInformationPanelButton) {
    testing::ShellFixture fixture;
    MainWindow& window = fixture.load();
    // The window has to be shown and its events delivered before isVisible() and the positions
    // below reflect a finished layout.
    window.resize(1600, 600);
    window.show();
    QApplication::processEvents();

    QLineEdit* box = window.fileNameBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), QStringLiteral("TextFile"));
    EXPECT_EQ(box->text(), QStringLiteral("План 1"));
    EXPECT_EQ(box->toolTip(), QStringLiteral("Введите имя файла"));
    EXPECT_TRUE(box->isVisible());
    const auto* label = window.findChild<QLabel*>(QStringLiteral("LabelFile"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Файл:"));

    const QToolButton* help = window.toolbar()->button("Help");
    const QToolButton* pod = window.toolbar()->button("keyPod");
    const QWidget* frame = box->parentWidget();
    EXPECT_EQ(frame->objectName(), QStringLiteral("FrameFile"));
    // Half of each button's width: with both 24 pixels wide the gap must be at least 12 + 12 = 24
    // and at most 40.
    const int expectedGap = qRound(0.5 * help->width() + 0.5 * pod->width());
    // x() is relative to the parent widget, so this subtraction relies on the frame and keyPod
    // having the same parent; the label and box comparison below relies on the same.
    const int gap = frame->x() - (pod->x() + pod->width());
    EXPECT_GE(gap, expectedGap);
    EXPECT_LE(gap, expectedGap + 16);  // plus the toolbar's spacing between items
    EXPECT_LT(label->x(), box->x());
}

}  // namespace
}  // namespace veredan
