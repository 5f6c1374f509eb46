#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace veredan {

class DocumentDefinition;
class DocumentPages;
class GridModel;

// A window that opens the settings window in document mode: the main window
// or another settings window. The document-mode template reads its field and
// grid-column lists, and the window edits one of its fields or one row of its
// tables.
class OwnerWindow {
public:
    virtual ~OwnerWindow() = default;
    // The window's caption as the user sees it.
    virtual QString caption() const = 0;
    // Another settings window (its generated fields carry no note).
    virtual bool isSettingsWindow() const = 0;
    virtual const DocumentDefinition& definition() const = 0;
    // The grid of a table field by element number; nullptr when there is none.
    virtual GridModel* grid(int element) const = 0;
    // Puts a text into the owner's element (its control's text); false when
    // the element has no text control. An owner without such elements writes nothing.
    virtual bool setFieldText(int /*element*/, const QString& /*text*/) { return false; }
    // The text of the owner's element; nothing when it has no text control.
    virtual std::optional<QString> fieldText(int /*element*/) const { return std::nullopt; }
};

// An owner over a window's pages: the caption is the window's title.
class PagesOwnerWindow final : public OwnerWindow {
public:
    PagesOwnerWindow(const QWidget& window, DocumentPages& pages, bool settingsWindow)
        : m_window(window), m_pages(pages), m_settingsWindow(settingsWindow) {}
    QString caption() const override;
    bool isSettingsWindow() const override { return m_settingsWindow; }
    const DocumentDefinition& definition() const override;
    GridModel* grid(int element) const override;
    bool setFieldText(int element, const QString& text) override;
    std::optional<QString> fieldText(int element) const override;

private:
    const QWidget& m_window;
    DocumentPages& m_pages;
    bool m_settingsWindow;
};

// Makes an owner findable among the application's top-level windows. The
// owner outlives the window or is detached first.
void attachOwnerWindow(QWidget& window, OwnerWindow& owner);
void detachOwnerWindow(QWidget& window);

// The owner whose caption equals `caption`, both with blanks normalised: a
// main window first, then the top-level windows in the application's order.
// nullptr when no window carries the caption.
OwnerWindow* findOwnerWindow(const QString& caption);

}  // namespace veredan
