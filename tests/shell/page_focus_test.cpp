// Keys pressed after a tab switch reach the page now shown: a control of a hidden page never takes them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>

#include <functional>
#include <memory>

#include "document/element_numbers.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"
#include "shell/main_window.h"
#include "shell/open_document.h"
#include "shell_fixture.h"

namespace veredan::testing {
namespace {

// Shows a loaded document in a real, active window and offers the steps the tests share: finding a
// control by its key, switching tabs and sending keys to whatever holds the focus.
class PageFocus : public ::testing::Test {
public:
    void SetUp() override {
        MainWindow& window = shell.create();
        document = attachOpenDocument(window);
        window.load();
        // Tall enough for the check boxes below the drawing's tables.
        window.resize(1100, 1400);
        window.show();
        // Focus events flow only in the active window, as on a desktop.
        QApplication::setActiveWindow(&window);
        // Without an active window hasFocus() stays false. A fatal failure in SetUp also keeps the
        // test body from running.
        ASSERT_EQ(QApplication::activeWindow(), &window);
    }

    DocumentPages& pages() const { return document->pages(); }
    // Looks the key up in the document's definition and returns the main control of that field's
    // element numbered 1. Callers check the result for null.
    QWidget* control(const QString& key) const {
        return pages().control(elementNumber(1, document->definition().НомерЗакладки(key)), kElementMain);
    }
    // A tab click with the mouse: the tab strip takes no focus from it.
    void clickTab(const QString& sectionKey) {
        for (int i = 0; i < pages().tabStrip()->count(); ++i)
            if (pages().tabKey(i) == sectionKey) pages().tabStrip()->setCurrentIndex(i);
        // Catches a section key that no tab has, as well as a switch that was not carried out.
        ASSERT_EQ(pages().selectedTabKey(), sectionKey);
    }
    // The key goes where the platform sends it: the focus widget of the window.
    void press(int key, const QString& text = QString()) {
        // The focus is read anew for each key, so a key that moves it sends the next one
        // elsewhere. Press and release of one key still go to the same control.
        QWidget* target = shell.window->focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &up);
    }

    ShellFixture shell;
    OpenDocument* document = nullptr;
};

TEST_F(PageFocus, KeysAfterATabClickNeverChangeAControlOfTheHiddenPage) {
    // The control lives on page; otherPage is the one switched to before the keys are sent. The
    // value is given as text so that controls of different kinds can be compared in one loop.
    struct Case {
        const char* name;
        QString page;
        QString otherPage;
        // Focuses the control (as the user left it) and tells its value.
        std::function<QWidget*(PageFocus&)> focus;
        std::function<QString(PageFocus&)> value;
    };
    // The key is captured by value because the returned function runs after this call has ended. A
    // missing control comes back as null for the loop's ASSERT to report.
    const auto focusField = [](const QString& key) {
        return [key](PageFocus& t) {
            QWidget* widget = t.control(key);
            if (widget) widget->setFocus(Qt::MouseFocusReason);
            return widget;
        };
    };
    const QString title = QStringLiteral("Титульный"), drawing = QStringLiteral("Чертеж");
    const Case cases[] = {
        {"combo with a picked value", title, drawing,
         [](PageFocus& t) {
             auto* combo = qobject_cast<QComboBox*>(t.control(QStringLiteral("ТЛПодготовилПлан")));
             if (!combo) return static_cast<QWidget*>(nullptr);
             combo->setFocus(Qt::MouseFocusReason);
             combo->addItems({QStringLiteral("Иванов"), QStringLiteral("Петров"), QStringLiteral("Сидоров")});
             // The middle of three names is picked, so that both Down and Up would have somewhere
             // to move.
             combo->setCurrentIndex(1);
             return static_cast<QWidget*>(combo);
         },
         [](PageFocus& t) { return qobject_cast<QComboBox*>(t.control(QStringLiteral("ТЛПодготовилПлан")))->currentText(); }},
        {"date picker", title, drawing, focusField(QStringLiteral("ТЛДатаПодготовкиПлана")),
         [](PageFocus& t) {
             return qobject_cast<QDateEdit*>(t.control(QStringLiteral("ТЛДатаПодготовкиПлана")))->date().toString(Qt::ISODate);
         }},
        {"check box", drawing, title, focusField(QStringLiteral("ПККЧертеж")),
         [](PageFocus& t) { return QString::number(qobject_cast<QCheckBox*>(t.control(QStringLiteral("ПККЧертеж")))->isChecked()); }},
        {"grid", drawing, title, focusField(QStringLiteral("ЧТочки")),
         [](PageFocus& t) {
             // Current row, current column and row count together reveal a moved cursor as well as
             // an added row.
             const GridModel* grid = t.pages().grid(elementNumber(1, t.document->definition().НомерЗакладки(QStringLiteral("ЧТочки"))));
             return QStringLiteral("%1,%2,%3").arg(grid->row()).arg(grid->col()).arg(grid->rows());
         }},
        {"overlay cell editor", drawing, title,
         [](PageFocus& t) {
             // The cell editor is filled and shown by hand here; it has to be visible before it
             // can take the focus.
             QLineEdit* editor = t.pages().overlayTextEditor();
             editor->setText(QStringLiteral("12,5"));
             editor->show();
             editor->setFocus(Qt::MouseFocusReason);
             return static_cast<QWidget*>(editor);
         },
         [](PageFocus& t) { return t.pages().overlayTextEditor()->text(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickTab(c.page);
        QWidget* focused = c.focus(*this);
        ASSERT_NE(focused, nullptr);
        ASSERT_TRUE(focused->hasFocus());
        const QString before = c.value(*this);
        // Taken after the control was prepared, since filling it may itself mark the plan as
        // changed. The later check compares with this state, not with false.
        const bool modified = shell.window->isModified();

        clickTab(c.otherPage);
        QWidget* now = shell.window->focusWidget();
        ASSERT_NE(now, nullptr);
        EXPECT_TRUE(now->isVisible());
        // The focus must have left the old control for a visible one, otherwise the keys below
        // would still reach the hidden page.
        EXPECT_NE(now, focused);
        // In a combo box Down and Up cancel out (index 1, 2, 1 again); PageDown then moves on to
        // 2, so a stray key would leave a trace in the value.
        for (const int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown}) press(key);
        // The space carries its text because a line edit inserts the event's text, while a check
        // box toggles on the key's release.
        press(Qt::Key_Space, QStringLiteral(" "));

        EXPECT_EQ(c.value(*this).toStdString(), before.toStdString());
        EXPECT_EQ(shell.window->isModified(), modified);
    }
}

// Covers both ways a page gets its focus: the drawing page has had none yet and must offer a field
// of its own, while the title page must give it back to the field left there.
TEST_F(PageFocus, TheShownPageGetsItsFirstFieldOrTheFieldFocusedLastOnIt) {
    QWidget* number = control(QStringLiteral("ТЛНомер"));
    QWidget* settlement = control(QStringLiteral("ТЛПосел"));
    ASSERT_NE(number, nullptr);
    ASSERT_NE(settlement, nullptr);
    settlement->setFocus(Qt::MouseFocusReason);

    clickTab(QStringLiteral("Чертеж"));
    QWidget* first = shell.window->focusWidget();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // Goes from the focused widget to its element number, its field and that field's section, to
    // prove that the focus lies in the drawing section and not merely on some visible control.
    const int element = ЭлементНомер(first);
    EXPECT_EQ(document->definition().НомерРаздела(QStringLiteral("Чертеж")),
              document->definition().НомерРаздела(document->definition().sFieldSectionKinds.value(fieldIndexOfElement(element))));

    clickTab(QStringLiteral("Титульный"));
    // The very same widget is expected, not just a control of the title page.
    EXPECT_EQ(shell.window->focusWidget(), settlement);
}

}  // namespace
}  // namespace veredan::testing
