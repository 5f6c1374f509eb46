/*
 * Listens to the field controls of the pages and turns their signals and events into document
 * changes. watchControls connects each control and installs the event filter; edits then go
 * through markModified, which sets the modified flag and has the host refresh the title. The event
 * filter finds the field behind an event, remembers its text when focus enters, and on leaving
 * restores that text or cleans the new one. Enter moves to the next field, and a right click may
 * open the host's land-use menu. The document's filling and loading states hold back parts of
 * this, so that work done by the program does not count as the user's.
 */
#include "editing/field_events.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "editing/next_field.h"
#include "platform/date_field.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"
#include "platform/prompts.h"

namespace veredan {
namespace {

// Set on a control once it has been handled, so that watchControls can run again and pick up only
// new controls.
constexpr char kWatchedProperty[] = "fieldEventsWatched";
const QString kBrowseKind = QStringLiteral("Обзор");
const QString kPasswordKind = QStringLiteral("Пароль");
const QString kTextDateKind = QStringLiteral("ТекстДата");

QString impossibleDateMessage(const QString& text) {
    return QStringLiteral("Даты %1 не существует. Поле сохраняет прежнее значение.")
        .arg(text);
}
const QString kColumnWidthKey = QStringLiteral("МПШиринаГраф");
const QString kSingleFolderKey = QStringLiteral("МПВсеФайлыОдинПуть");

bool isPermittedUseKey(const QString& key) {
    static const QStringList keys{QStringLiteral("ИНФСведВидахРазрИспЗУ"), QStringLiteral("ИНФОснВидыРазрИспЗУ"),
                                  QStringLiteral("ИНФУслРазрВидыИспЗУ"), QStringLiteral("ИНФВспомВидыИспЗУ")};
    return keys.contains(key);
}

// The element of a field control, or of the editor or viewport inside one.
int elementOfWatched(const QObject* watched) {
    // Looks at the object itself, its parent and its grandparent. The viewport of a text box is
    // found at the second step, through the box that owns it.
    for (int level = 0; watched && level < 3; ++level, watched = watched->parent()) {
        const int element = ЭлементНомер(watched);
        if (element >= 0) return element;
    }
    return kNoElement;
}

bool isEnterKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Focus leaving for a popup (a combo's list, a context menu) or for another
// window (a dialog) is no leaving of the field.
bool leavesField(const QEvent* event) {
    if (event->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

// A combo or date box passes its keys on to the line edit inside it, and a
// line edit passes Enter on to its parent: only the widget that received the
// key first (the focus widget, else the field's own control) acts on it.
bool receivesKeyFirst(const QObject* watched, const QWidget* fieldControl) {
    // Without this test one Enter seen by both the inner editor and its control would call
    // enterPressed twice and skip a field.
    const QWidget* focus = QApplication::focusWidget();
    const bool focusInField = focus && fieldControl && (focus == fieldControl || fieldControl->isAncestorOf(focus));
    return focusInField ? watched == focus : watched == fieldControl;
}

}  // namespace

FieldEvents::FieldEvents(DocumentPages& pages, FieldEventHost& host, QObject* parent)
    : QObject(parent), m_pages(pages), m_host(host) {}

QString FieldEvents::fieldKey(int element) const {
    // Copies of a field share one key, as the element number is first reduced to its field index.
    // An index outside the list gives an empty key.
    return m_pages.definition().sFieldKeys.value(fieldIndexOfElement(element));
}

void FieldEvents::watchControls() {
    const DocumentDefinition& definition = m_pages.definition();
    const DocumentState& state = m_pages.state();
    for (int field = 0; field < definition.fieldCount(); ++field) {
        const int kind = definition.НомерРаздела(definition.sFieldSectionKinds.value(field));
        // At least copy 1 is looked at, even when the section's copy count is 0.
        for (int copy = 1; copy <= std::max(state.copyCount(kind), 1); ++copy) {
            const int element = elementNumber(copy, field);
            QWidget* control = m_pages.control(element, kElementMain);
            // A control is connected once: a lambda connection cannot be made unique.
            if (!control || control->property(kWatchedProperty).toBool()) continue;
            control->setProperty(kWatchedProperty, true);
            if (auto* edit = qobject_cast<QLineEdit*>(control)) {
                connect(edit, &QLineEdit::textChanged, this, [this, element] { textChanged(element); });
                edit->installEventFilter(this);
            } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
                connect(text, &QPlainTextEdit::textChanged, this, [this, element] { textChanged(element); });
                text->installEventFilter(this);
                // Mouse events of a text box arrive at its viewport, so a right click would be
                // missed with the filter on the box alone.
                text->viewport()->installEventFilter(this);
            } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
                connect(combo, &QComboBox::editTextChanged, this, [this, element] { comboTextChanged(element); });
                // This signal comes when the user picks an entry, even the one already shown; a
                // change of index made by the program does not send it.
                connect(combo, &QComboBox::activated, this, [this, element] { comboChosen(element); });
                combo->installEventFilter(this);
                if (combo->lineEdit()) combo->lineEdit()->installEventFilter(this);
            } else if (auto* date = qobject_cast<QDateEdit*>(control)) {
                connect(date, &QDateEdit::dateChanged, this, [this, element] { dateChanged(element); });
                if (auto* field = qobject_cast<DateField*>(date))
                    connect(field, &DateField::impossibleDateTyped, this, &FieldEvents::impossibleDateTyped);
                date->installEventFilter(this);
            } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
                // clicked is not sent by setChecked, so ticking the box from code this way does
                // not arrive here.
                connect(box, &QCheckBox::clicked, this, [this, element] { checkBoxClicked(element); });
                box->installEventFilter(this);
            }
        }
    }
}

// While the host is filling the document nothing is marked. During loading the flag and title
// still change, and only the XML parameters are left alone.
void FieldEvents::markModified(bool refreshXml) {
    if (m_host.fillingDocument()) return;
    DocumentFlags& flags = m_pages.state().flags;
    flags.bModified = true;
    m_host.refreshTitle();
    if (refreshXml && !flags.bDocumentLoading) m_host.rememberXmlParameters();
}

void FieldEvents::textChanged(int /*element*/) { markModified(true); }

void FieldEvents::comboTextChanged(int /*element*/) {
    // Stricter than for text boxes: during loading a combo's text change does not even set the
    // modified flag.
    if (m_pages.state().flags.bDocumentLoading) return;
    markModified(true);
}

void FieldEvents::comboChosen(int /*element*/) { markModified(true); }

// Passes false, so a new date sets the modified mark without having the host remember the XML
// parameters.
void FieldEvents::dateChanged(int /*element*/) { markModified(false); }

void FieldEvents::checkBoxClicked(int element) {
    // The box that has the focus is the one acted on: a click focuses it, a
    // change made by the program while the focus is elsewhere does nothing.
    const QWidget* box = m_pages.control(element, kElementMain);
    const QWidget* focused = QApplication::focusWidget();
    // The two are matched by object name, and from here on the number of the focused widget is
    // used instead of the one the signal brought.
    if (!box || !focused || focused->objectName() != box->objectName()) return;
    const int clicked = ЭлементНомер(focused);
    const QString key = clicked >= 0 ? fieldKey(clicked) : QString();
    if (m_pages.state().flags.bDocumentLoading && clicked >= 0) {
        // During loading the single-folder option is still applied, with false in place of the
        // true a user's click passes, and the document is not marked as modified by this method.
        if (key == kSingleFolderKey) m_host.applySingleFolderOption(false);
        return;
    }
    markModified(true);
    if (clicked < 0) return;
    // The host hears of every numbered box first; the two keys below then get their own call in
    // addition.
    m_host.checkBoxClickedByUser(clicked);
    if (key == kColumnWidthKey) {
        m_host.columnWidthSettingClicked(m_pages.fieldChecked(clicked).value_or(false));
    } else if (key == kSingleFolderKey) {
        m_host.applySingleFolderOption(true);
    }
}

void FieldEvents::impossibleDateTyped(const QString& text) {
    // Without prompts the message is left out, but the caller's restoring of the field has already
    // happened.
    if (m_prompts) m_prompts->message({impossibleDateMessage(text), MessageButtons::Ok, MessageIcon::Exclamation});
}

void FieldEvents::fieldLeft(int element) {
    const QWidget* control = m_pages.control(element, kElementMain);
    const QString kind = m_pages.definition().sFieldControlKinds.value(fieldIndexOfElement(element));
    // The remembered text belongs to the field entered last, so for any other element there is
    // nothing right to restore.
    if (kind == kTextDateKind && element == m_enteredElement) {
        const QString typed = m_pages.fieldText(element).value_or(QString());
        if (IsImpossibleDateText(typed)) {
            // The old text goes back before the message opens, so the field no longer shows the
            // impossible date while the user reads. Returning here skips the cleaning as well.
            m_pages.setFieldText(element, m_textAtEntry);
            impossibleDateTyped(typed.trimmed());
            return;
        }
    }
    // A browse field keeps its text as chosen, a password as typed.
    if (qobject_cast<const QLineEdit*>(control) && (kind == kBrowseKind || kind == kPasswordKind)) return;
    if (m_host.keepsTextOnLeaving(element)) return;
    const std::optional<QString> text = m_pages.fieldText(element);
    if (!text) return;
    const QString cleaned = CleanCellText(*text, false);
    // Written only when cleaning changed something; otherwise merely passing through a field could
    // mark the document as modified.
    if (cleaned != *text) m_pages.setFieldText(element, cleaned);
}

void FieldEvents::enterPressed(int element) {
    // Enter in a text box of several lines starts a new line.
    if (qobject_cast<const QPlainTextEdit*>(m_pages.control(element, kElementMain))) return;
    MoveToNextField(m_pages, element);
}

// Answers true only when the land-use menu was shown. The event filter then takes the event, and
// the box's standard context menu does not appear.
bool FieldEvents::rightClicked(int element, const QPoint& globalPosition) {
    const QWidget* control = m_pages.control(element, kElementMain);
    if (!qobject_cast<const QLineEdit*>(control) && !qobject_cast<const QPlainTextEdit*>(control)) return false;
    if (!isPermittedUseKey(fieldKey(element))) return false;
    // Recorded before the host is called, so the element is already set while the menu is open.
    m_popupElement = element;
    m_host.showLandUseMenu(element, globalPosition);
    return true;
}

bool FieldEvents::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The filter sees every event of the watched widgets, so the other types leave before the walk
    // up the parents.
    if (type != QEvent::KeyPress && type != QEvent::FocusOut && type != QEvent::FocusIn &&
        type != QEvent::ContextMenu)
        return QObject::eventFilter(watched, event);
    const int element = elementOfWatched(watched);
    if (element < 0) return QObject::eventFilter(watched, event);
    if (type == QEvent::FocusIn) {
        // Focus that comes back to the same field, as after a popup or a dialog, keeps the first
        // remembered text. Taking it anew would make a half-typed date the text to restore.
        if (element != m_enteredElement) {
            m_enteredElement = element;
            m_textAtEntry = m_pages.fieldText(element).value_or(QString());
        }
        return QObject::eventFilter(watched, event);
    }

    QWidget* control = m_pages.control(element, kElementMain);
    if (isEnterKey(event) && receivesKeyFirst(watched, control)) {
        // The key is not taken: the control sees Enter as well.
        enterPressed(element);
    } else if (type == QEvent::KeyPress && watched == control && qobject_cast<QLineEdit*>(control)) {
        // A key the host uses up stops here and never reaches the line edit. An Enter handled by
        // the branch above is not offered to the host.
        if (m_host.textKeyPressed(element, *static_cast<QKeyEvent*>(event))) return true;
    } else if (leavesField(event) && ЭлементНомер(watched) == element) {
        fieldLeft(element);
    } else if (type == QEvent::ContextMenu) {
        const auto* menuEvent = static_cast<const QContextMenuEvent*>(event);
        // Only a mouse click is considered; a context menu asked for from the keyboard goes on to
        // the control.
        if (menuEvent->reason() == QContextMenuEvent::Mouse && rightClicked(element, menuEvent->globalPos()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace veredan
