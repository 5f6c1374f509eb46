#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>

#include <memory>

#include "document/element_numbers.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"
#include "shell/main_window.h"
#include "shell/open_document.h"

namespace veredan::testing {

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

    // The window as the user meets it before a first click: activated, the
    // active window, on the tab of a section.
    void activateOn(const QString& sectionKey) {
        activate();
        QApplication::setActiveWindow(window.get());
        selectTab(sectionKey);
    }

    int element(const QString& key, int copy = 1) const {
        return elementNumber(copy, document->definition().НомерЗакладки(key));
    }
    QWidget* control(const QString& key) const { return document->pages().control(element(key), kElementMain); }
    GridModel* grid(const QString& key) const { return document->pages().grid(element(key)); }
    GridView* view(const QString& key) const { return document->pages().gridView(element(key)); }
    // Shows the tab of a section (its first copy).
    void selectTab(const QString& sectionKey) const {
        DocumentPages& pages = document->pages();
        for (int i = 0; i < pages.tabStrip()->count(); ++i)
            if (pages.tabKey(i) == sectionKey) pages.selectTab(i);
    }
    int column(const QString& table, const QString& columnKey) const {
        return document->definition().НомерГрафы(table, columnKey);
    }
    // Scrolls the shown page, as the user does with its scroll bar, until every
    // one of the tables is in view; false when no position shows them all.
    bool scrollToShow(const QStringList& tables) const {
        QScrollBar& scroll = *document->pages().pageScrollBar();
        const auto allShown = [&] {
            for (const QString& table : tables)
                if (!view(table)->isVisible()) return false;
            return true;
        };
        for (int value = scroll.minimum(); !allShown() && value <= scroll.maximum(); ++value) scroll.setValue(value);
        return allShown();
    }
    int tabOf(const QString& sectionKey) const {
        for (int i = 0; i < document->pages().tabStrip()->count(); ++i)
            if (document->pages().tabKey(i) == sectionKey) return i;
        return -1;
    }

    // Key presses go to the widget as the platform delivers them, through
    // the application's event filters (the window's hot keys).
    static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = QString()) {
        QPointer<QWidget> pressed(target);
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &down);
        // The press may have replaced the control (a new plan rebuilds its pages).
        if (!pressed) return;
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(target, &up);
    }
    static void type(QWidget* target, const QString& text) {
        target->setFocus(Qt::OtherFocusReason);
        for (const QChar c : text) press(target, 0, Qt::NoModifier, QString(c));
    }
    // A click of the user's: the box takes the focus on the press, then clicks.
    void userClick(QAbstractButton* box) {
        QApplication::setActiveWindow(window.get());
        box->setFocus(Qt::MouseFocusReason);
        box->click();
    }
    // Ctrl+key as the user presses it: at the control with the focus when this
    // window has it (a modal dialog that closed gives the focus back there).
    void hotKey(int key) {
        QWidget* focus = QApplication::focusWidget();
        const bool focusHere = focus && focus->window() == window.get();
        press(focusHere ? focus : document->pages().tabStrip(), key, Qt::ControlModifier);
    }
    // A left click on a grid cell, pressed and released on the grid's viewport.
    static void clickCell(GridView& view, int row, int col) {
        const QPoint at = view.viewport()->mapFrom(&view, view.cellRect(row, col).center());
        QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &release);
    }
    // Ctrl+S where the focus is, then closing the window: true when the plan
    // was saved and the window closed without a question.
    bool saveAndClose() {
        QWidget* focus = QApplication::focusWidget();
        press(focus ? focus : document->pages().tabStrip(), Qt::Key_S, Qt::ControlModifier);
        return !window->isModified() && window->close();
    }

    QString title() const { return window->windowTitle(); }
    QString planName() const { return window->fileNameBox()->text(); }

    std::unique_ptr<MainWindow> window;
    OpenDocument* document = nullptr;
};

}  // namespace veredan::testing
