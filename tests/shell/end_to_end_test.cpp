// The editor as a person uses it: start, type into fields and tables, save
// with Ctrl+S, start again, close with changes, new plans with Ctrl+N.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QToolButton>

#include <memory>

#include "document/element_numbers.h"
#include "platform/grid_model.h"
#include "platform/settings_store.h"
#include "shell/main_window.h"
#include "shell/open_document.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

const QString kTitleSuffix = QStringLiteral(" - Вередан: Градостроительный план 4.12.8");

// One run of the editor: the window with its open document, loaded and shown.
struct Editor {
    explicit Editor(const AppContext& context) : window(std::make_unique<MainWindow>(context)) {
        document = attachOpenDocument(*window);
        window->load();
        window->resize(1100, 800);
        window->show();
    }

    // The window's first activation (opens "План 1" when it exists).
    void activate() {
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(window.get(), &activation);
    }

    int element(const QString& key, int copy = 1) const {
        return elementNumber(copy, document->definition().НомерЗакладки(key));
    }
    QWidget* control(const QString& key) const { return document->pages().control(element(key), kElementMain); }
    GridModel* grid(const QString& key) const { return document->pages().grid(element(key)); }
    int column(const QString& table, const QString& columnKey) const {
        return document->definition().НомерГрафы(table, columnKey);
    }
    int tabOf(const QString& sectionKey) const {
        for (int i = 0; i < document->pages().tabStrip()->count(); ++i)
            if (document->pages().tabKey(i) == sectionKey) return i;
        return -1;
    }

    // Key presses go to the widget as the platform delivers them, through
    // the application's event filters (the window's hot keys).
    static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = QString()) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(target, &up);
    }
    static void type(QWidget* target, const QString& text) {
        target->setFocus(Qt::OtherFocusReason);
        for (const QChar c : text) press(target, 0, Qt::NoModifier, QString(c));
    }
    void hotKey(int key) { press(document->pages().tabStrip(), key, Qt::ControlModifier); }

    QString title() const { return window->windowTitle(); }
    QString planName() const { return window->fileNameBox()->text(); }

    std::unique_ptr<MainWindow> window;
    OpenDocument* document = nullptr;
};

class EndToEnd : public ::testing::Test {
protected:
    AppContext context() { return AppContext{home.path(), &settings, &prompts}; }
    QString planFile(const QString& name) const { return home.file(QStringLiteral("Планы ВРД/") + name + ".vrd"); }

    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
};

TEST_F(EndToEnd, StartsWithANewPlanOfSixSectionsWithRealFields) {
    Editor editor(context());
    editor.activate();
    const DocumentPages& pages = editor.document->pages();
    ASSERT_EQ(pages.tabStrip()->count(), 6);
    EXPECT_EQ(pages.tabKey(0), QStringLiteral("Титульный"));
    EXPECT_EQ(pages.tabStrip()->currentIndex(), 0);
    EXPECT_EQ(editor.planName(), QStringLiteral("План 1"));
    EXPECT_EQ(editor.title(), QStringLiteral("План 1") + kTitleSuffix);
    EXPECT_FALSE(editor.window->isModified());

    // The title page's fields are on screen, inside the page area.
    QWidget* number = editor.control(QStringLiteral("ТЛНомер"));
    ASSERT_NE(qobject_cast<QLineEdit*>(number), nullptr);
    EXPECT_TRUE(number->isVisible());
    EXPECT_TRUE(editor.window->pageArea()->isAncestorOf(number));
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(EndToEnd, TypedValuesSurviveCtrlSAndTheNextStart) {
    const QString number = QStringLiteral("77:01:0004012:15-ГП");
    {
        Editor editor(context());
        editor.activate();
        QWidget* field = editor.control(QStringLiteral("ТЛНомер"));
        ASSERT_NE(field, nullptr);
        Editor::type(field, number);
        EXPECT_EQ(qobject_cast<QLineEdit*>(field)->text(), number);
        EXPECT_TRUE(editor.window->isModified());
        EXPECT_EQ(editor.title(), QStringLiteral("План 1*") + kTitleSuffix);

        // The points table of the drawing: its cells are written as the cell editor writes them.
        editor.document->pages().selectTab(editor.tabOf(QStringLiteral("Чертеж")));
        GridModel* points = editor.grid(QStringLiteral("ЧТочки"));
        ASSERT_NE(points, nullptr);
        const int x = editor.column(QStringLiteral("ЧТочки"), QStringLiteral("ППX"));
        const int name = editor.column(QStringLiteral("ЧТочки"), QStringLiteral("ППНомерТочки"));
        ASSERT_GT(x, 0);
        ASSERT_GT(name, 0);
        ASSERT_TRUE(points->setRows(3));
        points->setTextMatrix(1, name, QStringLiteral("н1"));
        points->setTextMatrix(1, x, QStringLiteral("12345.67"));
        points->setTextMatrix(2, name, QStringLiteral("н2"));

        Editor::press(field, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(QFile::exists(planFile(QStringLiteral("План 1"))));
        // Saving also writes the value lists and the table settings.
        EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("listvrd.txt"))));
        EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("listtvrd.txt"))));
        EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("inivrd.txt"))));
        EXPECT_FALSE(editor.window->isModified());
        EXPECT_EQ(editor.title(), QStringLiteral("План 1") + kTitleSuffix);
        EXPECT_TRUE(editor.window->close());
    }

    Editor again(context());
    again.activate();
    EXPECT_EQ(again.planName(), QStringLiteral("План 1"));
    EXPECT_EQ(again.title(), QStringLiteral("План 1") + kTitleSuffix);
    EXPECT_FALSE(again.window->isModified());
    const auto* field = qobject_cast<QLineEdit*>(again.control(QStringLiteral("ТЛНомер")));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), number);
    const GridModel* points = again.grid(QStringLiteral("ЧТочки"));
    ASSERT_NE(points, nullptr);
    const int x = again.column(QStringLiteral("ЧТочки"), QStringLiteral("ППX"));
    const int name = again.column(QStringLiteral("ЧТочки"), QStringLiteral("ППНомерТочки"));
    EXPECT_EQ(points->rows(), 3);
    EXPECT_EQ(points->textMatrix(1, name), QStringLiteral("н1"));
    EXPECT_EQ(points->textMatrix(1, x), QStringLiteral("12345.67"));
    EXPECT_EQ(points->textMatrix(2, name), QStringLiteral("н2"));
    EXPECT_EQ(points->textMatrix(2, 0), QStringLiteral("2"));
    EXPECT_TRUE(prompts.asked().isEmpty()) << prompts.asked().join(QLatin1Char('\n')).toStdString();

    // The information panel's button shows the panel with the page; a
    // reviewer looks at this picture.
    again.window->toolbar()->button(QStringLiteral("keyPod"))->click();
    EXPECT_TRUE(again.document->pages().infoPanelShown());
    EXPECT_TRUE(again.document->pages().infoPanel()->isVisible());
    EXPECT_TRUE(again.window->grab().save(artifactPath(QStringLiteral("main_window_with_pages.png"))));
}

TEST_F(EndToEnd, ClosingWithChangesAndCancelKeepsTheWindowAndTheChanges) {
    Editor editor(context());
    editor.activate();
    QWidget* field = editor.control(QStringLiteral("ТЛНомер"));
    ASSERT_NE(field, nullptr);
    Editor::type(field, QStringLiteral("12"));
    ASSERT_TRUE(editor.window->isModified());

    prompts.then(Answer::Cancel);
    EXPECT_FALSE(editor.window->close());
    EXPECT_TRUE(editor.window->isVisible());
    EXPECT_TRUE(editor.window->isModified());
    EXPECT_EQ(qobject_cast<QLineEdit*>(field)->text(), QStringLiteral("12"));
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked().constFirst(), QStringLiteral("Сохранить изменения в плане \"План 1\"?"));
    EXPECT_FALSE(QFile::exists(planFile(QStringLiteral("План 1"))));

    // No discards the changes and closes.
    prompts.then(Answer::No);
    EXPECT_TRUE(editor.window->close());
    EXPECT_FALSE(QFile::exists(planFile(QStringLiteral("План 1"))));
}

TEST_F(EndToEnd, CtrlNNamesTheNewPlanWithTheFirstFreeNumber) {
    writeBytes(planFile(QStringLiteral("План 2")), QByteArray());
    Editor editor(context());
    // Only "План 2" exists: the gap comes first.
    EXPECT_EQ(editor.planName(), QStringLiteral("План 1"));

    writeBytes(planFile(QStringLiteral("План 1")), QByteArray());
    editor.hotKey(Qt::Key_N);
    EXPECT_EQ(editor.planName(), QStringLiteral("План 3"));
    EXPECT_EQ(editor.title(), QStringLiteral("План 3") + kTitleSuffix);
    EXPECT_EQ(editor.document->pages().tabStrip()->count(), 6);
    EXPECT_FALSE(editor.window->isModified());

    QFile::remove(planFile(QStringLiteral("План 1")));
    editor.hotKey(Qt::Key_N);
    EXPECT_EQ(editor.planName(), QStringLiteral("План 1"));
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(EndToEnd, CtrlNOnAChangedPlanAsksFirstAndCancelKeepsIt) {
    Editor editor(context());
    QWidget* field = editor.control(QStringLiteral("ТЛНомер"));
    ASSERT_NE(field, nullptr);
    Editor::type(field, QStringLiteral("5"));
    prompts.then(Answer::Cancel);
    editor.hotKey(Qt::Key_N);
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor.control(QStringLiteral("ТЛНомер")))->text(), QStringLiteral("5"));
    EXPECT_TRUE(editor.window->isModified());
    EXPECT_EQ(prompts.asked().size(), 1);
    editor.window->setModified(false);
}

TEST_F(EndToEnd, ANewPlanGetsTheRememberedValuesUnchanged) {
    settings.setValue(QStringLiteral("Settings"), QStringLiteral("ТЛПодготовилПлан"), QStringLiteral("Иванов И.И."));
    Editor editor(context());
    const std::optional<QString> preparedBy =
        editor.document->pages().fieldText(editor.element(QStringLiteral("ТЛПодготовилПлан")));
    ASSERT_TRUE(preparedBy.has_value());
    EXPECT_EQ(*preparedBy, QStringLiteral("Иванов И.И."));
    EXPECT_FALSE(editor.window->isModified());
}

TEST_F(EndToEnd, ToolbarRunsThePagesSectionCommandsAndUndo) {
    Editor editor(context());
    // The title page exists once: adding another copy is refused.
    prompts.then(Answer::Ok);
    editor.window->dispatchToolbarButton(QStringLiteral("RAdd"));
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_TRUE(prompts.asked().at(0).contains(QStringLiteral("только в одном экземпляре")));

    // Deleting asks first; No keeps the section.
    prompts.then(Answer::No);
    editor.window->dispatchToolbarButton(QStringLiteral("RDel"));
    ASSERT_EQ(prompts.asked().size(), 2);
    EXPECT_EQ(prompts.asked().at(1), QStringLiteral("Удалить текущий раздел?"));
    EXPECT_EQ(editor.document->pages().tabStrip()->count(), 6);
    EXPECT_FALSE(editor.window->isModified());

    auto* field = qobject_cast<QLineEdit*>(editor.control(QStringLiteral("ТЛНомер")));
    ASSERT_NE(field, nullptr);
    Editor::type(field, QStringLiteral("42"));
    editor.window->dispatchToolbarButton(QStringLiteral("Undo"));
    EXPECT_NE(field->text(), QStringLiteral("42"));
    editor.window->setModified(false);
}

}  // namespace
}  // namespace veredan::testing

namespace veredan::testing {
namespace {

TEST_F(EndToEnd, SettingsBoxesActWhenTheUserClicksThem) {
    Editor editor(context());
    auto* oneFolder = qobject_cast<QAbstractButton*>(editor.control(QStringLiteral("МПВсеФайлыОдинПуть")));
    auto* planFolder = qobject_cast<QLineEdit*>(editor.control(QStringLiteral("МППутьПлана")));
    auto* plansFolder = qobject_cast<QLineEdit*>(editor.control(QStringLiteral("МППутьФайлМП")));
    ASSERT_TRUE(oneFolder && planFolder && plansFolder);

    oneFolder->click();  // ticked: the plan's own folder is used, the per-type folders are locked
    EXPECT_TRUE(oneFolder->isChecked());
    EXPECT_FALSE(planFolder->isReadOnly());
    EXPECT_TRUE(plansFolder->isReadOnly());
    EXPECT_TRUE(editor.window->isModified());

    oneFolder->click();
    EXPECT_TRUE(planFolder->isReadOnly());
    EXPECT_FALSE(plansFolder->isReadOnly());

    // Clearing "keep the column widths" shows the built-in widths at once.
    auto* keepWidths = qobject_cast<QAbstractButton*>(editor.control(QStringLiteral("МПШиринаГраф")));
    ASSERT_TRUE(keepWidths);
    GridModel* points = editor.grid(QStringLiteral("ЧТочки"));
    ASSERT_TRUE(points);
    if (!keepWidths->isChecked()) keepWidths->click();
    editor.document->definition().sColumnWidths[0] = QStringLiteral("50");  // the user's own width
    bool applyPercentages = true, keepPercentages = true;
    editor.document->applyTableColumnWidths(-1, applyPercentages, keepPercentages);
    const int keptWidth = points->colWidth(1);
    keepWidths->click();
    EXPECT_FALSE(keepWidths->isChecked());
    EXPECT_EQ(editor.document->definition().sColumnWidths, editor.document->definition().sColumnDefaultWidths);
    EXPECT_NE(points->colWidth(1), keptWidth);
}

}  // namespace
}  // namespace veredan::testing
