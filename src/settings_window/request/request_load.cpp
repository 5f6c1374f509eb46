/*
 * Fills a freshly opened request window from what its owner keeps. LoadRequestDocument first
 * copies the printed-only values through OwnerValues, then takes the owner's request text or, for
 * a declarant page without one, the remembered declarant from the settings. That text is parsed
 * once, the declarant kind is chosen from it, and fillField puts each value it holds into the
 * control its kind calls for. Fields that the text does not mention keep what the page gave them.
 */
#include "settings_window/request/request_load.h"

#include <QDate>

#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "platform/grid_model.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "platform/status_sink.h"
#include "platform/xml/xml_document.h"
#include "settings_window/owner_window.h"
#include "settings_window/password_field.h"
#include "settings_window/printed_only_keys.h"
#include "settings_window/request/request_read_paths.h"
#include "settings_window/request/request_reader.h"
#include "settings_window/request/request_xml_text.h"
#include "settings_window/settings_declarant_menus.h"
#include "settings_window/settings_template.h"
#include "settings_window/settings_window_opening.h"
#include "settings_window/shown_field_text.h"

namespace veredan {
namespace {

// Section kind of the pages that have declarant menus, an entry date and a remembered declarant.
const QString kDeclarantKind = QStringLiteral("Declarant");
const QString kRememberedDeclarantKey = QStringLiteral("МПЗаявительСведXML");
const QString kEntryDateKey = QStringLiteral("Declarant/GKN1:IncomingDate");
const QString kDamagedMessage = QStringLiteral(
    "Возникла ошибка при открытии: сведения электронного документа повреждены. Для корректной работы программы "
    "введите данные заново.");

// The kind names are Cyrillic literals, so they are read as UTF-8 and not as Latin-1.
bool isKind(const QString& kind, const char* name) { return kind == QString::fromUtf8(name); }

QString today() { return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")); }

// The declarant menus of the window the pages belong to; nullptr outside a request window.
SettingsDeclarantMenus* declarantMenusOf(const DocumentPages& pages) {
    // findChild searches the whole widget tree under the window, and callers must be ready for
    // nullptr.
    QWidget* window = pages.window();
    return window ? window->findChild<SettingsDeclarantMenus*>() : nullptr;
}

// The owner's values as the window was opened on them.
class OwnerValues {
public:
    // Keeps references only, so the template and the opening must outlive this object.
    OwnerValues(const SettingsTemplate& t, const SettingsWindowOpening& opening) : m_t(t), m_opening(opening) {}

    // Whether the owner has nothing to give: a row of no grid, or a copy
    // (the copy buffer is never filled).
    bool none() const { return m_opening.itsCopy || !m_t.owner || (m_opening.rowMain != -1 && !m_t.oOwnerGrid); }

    // The printed-document value of a "NotXML_" key; nothing when the owner has none.
    std::optional<QString> printedValue(const QString& key) const {
        // Every read starts with none(), which guarantees an owner and, for a grid row, its grid;
        // the code below uses both unchecked.
        if (none()) return std::nullopt;
        // A rowMain of -1 means that the owner keeps the value in a field; any other number is a
        // row of its grid.
        if (m_opening.rowMain == -1) {
            if (m_opening.kMain <= 0) return std::nullopt;
            return textOf(m_t.owner->fieldText(m_opening.kMain));
        }
        const DocumentDefinition& o = m_t.owner->definition();
        // The remainder leaves the field index of an element number: 1005 gives 5. The column is
        // then found by that field's key and the printed key without its prefix.
        const int column = o.НомерГрафы(o.sFieldKeys.value(m_opening.kMain % 1000), key.mid(kPrintedOnlyPrefix.size()));
        // Column 0 counts as not found, like a negative number.
        if (column <= 0) return std::nullopt;
        return WithRequestLineBreaks(m_t.oOwnerGrid->textMatrix(m_opening.rowMain, column));
    }

    // The request text the owner keeps: its field, or the last cell of the row.
    QString requestText() const {
        if (none()) return QString();
        if (m_opening.rowMain == -1) return textOf(m_t.owner->fieldText(m_opening.qMain)).value_or(QString());
        // The grid's last column holds the request text of the row, so a column added after it
        // would be read in its place.
        return WithRequestLineBreaks(m_t.oOwnerGrid->textMatrix(m_opening.rowMain, m_t.oOwnerGrid->cols() - 1));
    }

private:
    static std::optional<QString> textOf(const std::optional<QString>& text) {
        // Missing stays apart from empty: fillPrintedFields leaves a field alone when there is no
        // value, but overwrites it with an empty one.
        if (!text) return std::nullopt;
        return WithRequestLineBreaks(*text);
    }

    const SettingsTemplate& m_t;
    const SettingsWindowOpening& m_opening;
};

// Copies the owner's printed-document values into the first copy of the page. These fields are not
// part of the request, so the later loop over the request's values skips them.
void fillPrintedFields(const SettingsTemplate& t, const OwnerValues& owner, DocumentPages& pages) {
    const QStringList& keys = t.definition.sFieldKeys;
    for (int field = 0; field < keys.size() && isFieldIndex(field); ++field) {
        if (!keys.at(field).startsWith(kPrintedOnlyPrefix)) continue;
        if (const std::optional<QString> value = owner.printedValue(keys.at(field)))
            pages.setFieldText(elementNumber(1, field), *value);
    }
}

// Puts today's date into the incoming date field, if the template has one.
void setEntryDate(const SettingsTemplate& t, DocumentPages& pages) {
    const int field = t.definition.НомерЗакладки(kEntryDateKey);
    if (field < 0) return;
    const int element = elementNumber(1, field);
    // The text is tried first; only when the field does not accept it is the date set as a date.
    if (!pages.setFieldText(element, today())) pages.setFieldDate(element, QDate::currentDate());
}

// Writes one value into the first copy of a field, choosing the page call by the field's kind.
// Call it only for values that were found, since an empty text also changes most controls.
void fillField(const SettingsTemplate& t, int field, const RequestFieldValue& value, const XmlDocument& document,
               DocumentPages& pages) {
    const DocumentDefinition& d = t.definition;
    const QString kind = d.sFieldControlKinds.value(field);
    const int element = elementNumber(1, field);
    if (isKind(kind, "Таблица")) {
        GridModel* grid = pages.grid(element);
        // An element without content leaves the table as the page built it.
        if (grid && value.hasChildren) ReadRequestTable(document, t, d.sFieldKeys.at(field), *grid);
    } else if (isKind(kind, "ТекстДата")) {
        // An empty text clears the field; the date picker below shows today's date instead.
        pages.setFieldText(element, value.text.isEmpty() ? QString() : RequestDateText(value.text));
    } else if (isKind(kind, "Дата")) {
        // A text that is no date leaves the picker as it was.
        const std::optional<QDate> date = value.text.isEmpty() ? QDate::currentDate() : ReadRequestDate(value.text);
        if (date) pages.setFieldDate(element, *date);
    } else if (isKind(kind, "ГалочкаДа") || isKind(kind, "ГалочкаНет")) {
        pages.setFieldChecked(element, IsTickingRequestValue(value.text));
    } else if (isKind(kind, "Исправить")) {
        // The field receives the element's markup and not its text, which is the form writeField
        // parses again as a fragment.
        pages.setFieldText(element, value.elementXml);
    } else if (isKind(kind, "Пароль")) {
        // A stored password is never shown; the field only tells whether one is stored.
        ShowLoadedPasswordField(pages, element, !value.text.isEmpty());
    } else {
        // An editable field shows the classifier's text for the stored value; a read-only one
        // shows the value as stored.
        const QString classifier = d.sFieldDictionaries.value(field);
        ShowFieldText(pages, element,
                      t.isReadOnly(field) ? value.text : ShownClassifierText(t, value.text, classifier));
    }
}

}  // namespace

// Opens the window's data in a fixed order: printed values, request text, declarant kind, then the
// fields. The printed values are filled even when there is no request text or it cannot be parsed.
void LoadRequestDocument(const SettingsTemplate& t, const SettingsWindowOpening& opening, DocumentPages& pages,
                         SettingsStore& settings, Prompts& prompts) {
    StatusSink& status = pages.status();
    status.showStatus(QStringLiteral("Открытие"));
    const OwnerValues owner(t, opening);
    fillPrintedFields(t, owner, pages);
    QString requestText = owner.requestText();

    // Other kinds of section get no menus, no entry date and no remembered declarant.
    const bool declarant = t.definition.sSectionKindKeys.value(0) == kDeclarantKind;
    SettingsDeclarantMenus* menus = declarant ? declarantMenusOf(pages) : nullptr;
    // An empty request on a declarant page is a new one: it gets today's date and, if there is
    // one, the declarant remembered in the settings. With none remembered the menus are set to
    // kind 0.
    if (requestText.isEmpty() && declarant) {
        setEntryDate(t, pages);
        requestText = settings.value(kSettingsSection, kRememberedDeclarantKey, QString());
        // A remembered declarant is not yet this request's: the window opens marked as changed.
        if (!requestText.isEmpty())
            pages.state().flags.bModified = true;
        else if (menus)
            menus->ОПФ1_Click(0);
    }

    if (!requestText.isEmpty()) {
        XmlDocument document;
        // With a damaged text no field is filled from it; the user is told to enter the data
        // again.
        if (!ParseRequestXml(requestText, document)) {
            prompts.message({kDamagedMessage, MessageButtons::Ok, MessageIcon::Exclamation, 1});
            status.showStatus(QStringLiteral("При открытии возникли ошибки."));
        } else {
            // The kind is worked out from the text of the whole document and chosen before any
            // field is filled.
            if (menus)
                menus->ОПФ1_Click(DeclarantKindOfRequest(RequestXmlText(document.documentNode()), t.bDeclarant03));
            const QStringList& keys = t.definition.sFieldKeys;
            // Stops at the first index that is no field index, even when the template lists more
            // keys.
            for (int field = 0; field < keys.size() && isFieldIndex(field); ++field) {
                if (keys.at(field).isEmpty() || keys.at(field).startsWith(kPrintedOnlyPrefix)) continue;
                // Must agree with the fragment test in writeField; otherwise a field saved as
                // markup would be read back as plain text.
                const bool fragment = t.definition.sFieldControlKinds.value(field) == QStringLiteral("Исправить") &&
                                      !t.definition.sFieldDictionaries.value(field).isEmpty();
                const RequestFieldValue value = fragment ? ReadRequestFragmentField(document, keys.at(field), keys)
                                                         : ReadRequestField(document, keys.at(field), opening.itsCopy);
                // A path that is missing from the document leaves the control as the page built
                // it.
                if (value.found) fillField(t, field, value, document, pages);
            }
        }
    }
    status.showStatus(QStringLiteral("Открыто."));
}

}  // namespace veredan
