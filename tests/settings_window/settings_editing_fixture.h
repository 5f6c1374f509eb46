#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>

#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "editing/clipboard/clipboard_text.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"
#include "settings_window/settings_window.h"
#include "settings_window/settings_window_editing.h"
#include "editing/cell_editing/cell_editing.h"
#include "settings_window_fixture.h"

// Texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace veredan::testing {

// Template texts written record by record.
struct TemplateTexts {
    // A field record: size (rows), read-only flag, classifier (idCSM), table mark (iorM).
    TemplateTexts& field(const QString& key, const QString& kind, const QString& size = "1",
                         const QString& readOnly = {}, const QString& classifier = {}, const QString& marked = {}) {
        QStringList v{"Настройки", key, "Поле " + key, "Заметка " + key, kind, size, QString(),
                      readOnly, QString(), QString(), marked, QString(), classifier};
        while (v.size() < 17) v << QString();
        texts.fields += v.join('\'') + '\'';
        return *this;
    }
    TemplateTexts& column(const QString& table, const QString& key, const QString& kind, const QString& width = "10",
                          const QString& classifier = {}, const QString& caption = {}) {
        QStringList v{"Настройки", table, key, caption.isEmpty() ? "Графа " + key : caption, width, kind};
        while (v.size() < 8) v << QString();
        v << classifier;
        while (v.size() < 11) v << QString();
        texts.gridColumns += v.join('\'') + '\'';
        return *this;
    }
    TemplateTexts& entry(const QString& name, const QString& code, const QString& text) {
        texts.dictionary += QStringList{name, code, text, QString()}.join('\'') + '\'';
        return *this;
    }

    SettingsTemplateTexts texts;
};

// The data rows of a grid, each its cells of every column joined by "|".
inline QStringList gridRowTexts(const GridModel& grid) {
    QStringList rows;
    for (int r = 1; r < grid.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.cols(); ++c) cells << grid.textMatrix(r, c);
        rows << cells.join('|');
    }
    return rows;
}

// A settings window on an injected template with a clipboard in memory.
struct EditingWindow {
    // lineWidth: the opener's sTxtLineW, or nullptr for the window's own.
    explicit EditingWindow(const SettingsTemplateTexts& texts, QSize size = {900, 700}, QString* lineWidth = nullptr) {
        SettingsWindowServices services = f.services(texts);
        services.clipboard = &clipboard;
        services.lineWidth = lineWidth;
        window = std::make_unique<SettingsWindow>(SettingsWindowOpening::forSettings("План", false, false), services);
        window->resize(size);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        window->setModified(false);
    }

    DocumentPages& pages() const { return window->pages(); }
    SettingsWindowEditing& editing() const { return *window->editing(); }
    int element(const QString& key) const { return window->elementOfKey(key); }
    QWidget* control(const QString& key) const { return pages().control(element(key), kElementMain); }
    QLineEdit* line(const QString& key) const { return qobject_cast<QLineEdit*>(control(key)); }
    GridModel* grid(const QString& key) const { return pages().grid(element(key)); }
    GridView* view(const QString& key) const { return pages().gridView(element(key)); }
    QString title() const { return window->windowTitle(); }

    // Clicks a cell as the user does: the grid takes the focus, the cell
    // becomes current, and the click opens its editor (also when it was current).
    void enterCell(const QString& table, int row, int col) const {
        GridView* v = view(table);
        v->setFocus(Qt::MouseFocusReason);
        v->gridModel()->setCurrentCell(row, col);
        editing().cellEditing().FG_Click(element(table));
        QApplication::processEvents();
    }
    // Sets a block selection of the grid as a drag of the user's does.
    void selectBlock(const QString& table, int r1, int c1, int r2, int c2) const {
        enterCell(table, r1, c1);
        grid(table)->setSelectionBlock(r1, c1, r2, c2);
        view(table)->setFocus(Qt::MouseFocusReason);
    }

    // A key as the platform delivers it: through the window's key filter to
    // the widget that has the focus.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QWidget* target = QApplication::focusWidget();
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(target, &up);
    }
    static void type(const QString& text) {
        for (const QChar c : text) press(0, Qt::NoModifier, QString(c));
    }

    SettingsWindowFixture f;
    MemoryClipboard clipboard;
    std::unique_ptr<SettingsWindow> window;
};

}  // namespace veredan::testing
