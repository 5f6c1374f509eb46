/*
 * Ties a top-level widget to its owner interface through a dynamic property, and finds an owner by
 * walking the application's top-level widgets and comparing captions. The property holds a bare
 * pointer and owns nothing, so an owner must be detached before it is destroyed while its window
 * remains.
 */
#include "settings_window/owner_window.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

#include "common/path_helpers.h"
#include "document/document_pages.h"

namespace veredan {
namespace {

// The window property that carries its owner interface.
constexpr char kOwnerProperty[] = "veredanOwnerWindow";

OwnerWindow* ownerOf(const QWidget* window) {
    // A window without the property yields an invalid variant, whose value is a null pointer.
    return static_cast<OwnerWindow*>(window->property(kOwnerProperty).value<void*>());
}

}  // namespace

QString PagesOwnerWindow::caption() const { return m_window.windowTitle(); }

const DocumentDefinition& PagesOwnerWindow::definition() const { return m_pages.definition(); }

GridModel* PagesOwnerWindow::grid(int element) const { return m_pages.grid(element); }

bool PagesOwnerWindow::setFieldText(int element, const QString& text) { return m_pages.setFieldText(element, text); }

std::optional<QString> PagesOwnerWindow::fieldText(int element) const { return m_pages.fieldText(element); }

void attachOwnerWindow(QWidget& window, OwnerWindow& owner) {
    // Stored as exactly an OwnerWindow pointer, because the way back through void* is only valid
    // to that same type.
    window.setProperty(kOwnerProperty, QVariant::fromValue(static_cast<void*>(&owner)));
}

// Setting an invalid variant removes a dynamic property.
void detachOwnerWindow(QWidget& window) { window.setProperty(kOwnerProperty, QVariant()); }

OwnerWindow* findOwnerWindow(const QString& caption) {
    const QString wanted = NormalizeSpaces(caption);
    const QWidgetList windows = QApplication::topLevelWidgets();
    OwnerWindow* found = nullptr;
    for (QWidget* window : windows) {
        OwnerWindow* owner = ownerOf(window);
        if (!owner || NormalizeSpaces(owner->caption()) != wanted) continue;
        if (!owner->isSettingsWindow()) return owner;  // the main window comes first
        // Kept only as a fallback, since a main window may still follow.
        if (!found) found = owner;
    }
    return found;
}

}  // namespace veredan
