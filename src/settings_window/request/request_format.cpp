/*
 * Turns the fields and grids of a settings page into the XML text of a request, in the order of
 * the template's field list. BuildRequestDocument makes a PageBuilder, whose build() creates the
 * root and passes the fields to writeField; that writes a plain value or a fragment, or goes on
 * through writeTable and writeCell for a grid. They share one RequestDocument and one
 * RequestBuild, which gathers warnings and the password flag on the way. The text is taken from
 * the document only after the last field. A fragment that does not parse or a password that cannot
 * be encrypted is reported in the result and does not stop the build.
 */
#include "settings_window/request/request_format.h"

#include <QDate>

#include <memory>

#include "common/numbers.h"
#include "common/text_helpers.h"
#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "editing/classifier_lookups.h"
#include "platform/grid_checks.h"
#include "platform/xml/xml_path.h"
#include "platform/grid_model.h"
#include "platform/password_cipher.h"
#include "settings_window/password_field.h"
#include "settings_window/printed_only_keys.h"
#include "settings_window/request/request_document.h"
#include "settings_window/request/request_read_paths.h"
#include "platform/xml/xml_document.h"
#include "settings_window/settings_template.h"

namespace veredan {
namespace {

// Table data is looked at up to this grid column.
constexpr int kLastTableColumn = 90;

// Year first, as XML dates are written: 17 May 2024 goes in as 2024-05-17.
const QString kIsoDateFormat = QStringLiteral("yyyy-MM-dd");

// A template text compared with a number matches only when it is that number.
bool isTemplateNumber(const QString& text, int number) {
    // toInt gives 0 for a text that is no number, so without ok an empty template entry would
    // match the number 0.
    bool ok = false;
    return text.toInt(&ok) == number && ok;
}

// Decides whether a shown value is looked up in its classifier before it is written; with
// "dVibrat" or no classifier the value goes in as text.
bool isCodedList(const QString& classifier) { return !classifier.isEmpty() && classifier != QLatin1String("dVibrat"); }

// A field length rule "N" or "N=": the value cut to N characters. A rule
// that does not begin with a positive number cuts nothing.
QString cutToFieldRule(const QString& value, const QString& rule) {
    // The empty check must come first, since at(0) needs at least one character.
    if (rule.isEmpty() || !rule.at(0).isDigit()) return value;
    const double limit = ReadLeadingNumber(rule);
    // Rule "5" turns "abcdefg" into "abcde"; rule "0" and a limit not below the value's size leave
    // the value whole.
    return limit >= 1 && limit < value.size() ? value.left(qsizetype(limit)) : value;
}

// A column length: only a plain number N cuts ("12=" sets no limit).
QString cutToColumnLength(const QString& value, const QString& length) {
    // toInt takes the whole text or nothing, which is why "12=" fails here although cutToFieldRule
    // accepts it. A length of "0" does cut, to an empty value, unlike a field rule of "0".
    bool ok = false;
    const int limit = length.toInt(&ok);
    return ok && limit >= 0 && limit < value.size() ? value.left(limit) : value;
}

// The tables whose rows go straight into the element the table is written in.
bool tableWritesIntoParent(const QString& fieldKey, const QString& sectionKey) {
    // Compared with the whole field key, so a key with a leading path step or a second "&"
    // alternative does not match.
    static const QStringList keys = {QStringLiteral("NewParcel/Prev_CadastralNumbers"),
                                     QStringLiteral("StatementGKN/Declarants"), QStringLiteral("Clients/Organization"),
                                     QStringLiteral("Clients/Person"), QStringLiteral("Requests_GZK_Realty/ReqДокументы")};
    static const QStringList sections = {QStringLiteral("OwnerNeighbours"), QStringLiteral("ParcelNeighbours"),
                                         QStringLiteral("Encumbrance")};
    // Either match is enough. writeTable then uses the root as the container and does not call
    // placeFieldPath for the table.
    return keys.contains(fieldKey) || sections.contains(sectionKey);
}

// Tables whose rows all share one row element.
bool tableSharesRowElement(const QString& fieldKey, const QString& sectionKey) {
    // "StatementGKN/Declarants" is also in the list of tableWritesIntoParent: its rows go below
    // the root and share one row element there.
    static const QStringList keys = {QStringLiteral("ObjectRealty/InnerCadastralNumbers"),
                                     QStringLiteral("StatementGKN/AppliedDocuments"),
                                     QStringLiteral("StatementGKN/Declarants")};
    // A true result makes writeTable start every row with reuseRow set, so that placeCellPath
    // takes the last row element again and does not add another.
    return sectionKey == QLatin1String("NewParcel") || sectionKey == QLatin1String("Encumbrance") ||
           keys.contains(fieldKey);
}

// Picks the columns whose values are also collected for RequestBuild::neighbours. The whole key
// must match, both spellings of the last step being accepted.
bool isNeighbourColumn(const QString& key) {
    return key == QLatin1String("ParcelNeighbours/ParcelNeighbour/Cadastral_Number") ||
           key == QLatin1String("ParcelNeighbours/ParcelNeighbour/CadastralNumber");
}

// Carries one build from the first field to the result. The template, the pages and the cipher are
// held by reference and must outlive the builder. Warnings and neighbour numbers are only ever
// appended, so an object serves for a single build() call.
class PageBuilder {
public:
    PageBuilder(const SettingsTemplate& t, const DocumentPages& pages, const DeclarantChoice& declarant,
                PasswordCipher& cipher, const QString& previousText)
        : m_t(t), m_d(t.definition), m_pages(pages), m_declarant(declarant), m_cipher(cipher),
          m_previousText(previousText) {}

    RequestBuild build() {
        // The cap keeps the field index within one copy, even when the template lists more keys.
        const int fields = int(std::min<qsizetype>(m_d.sFieldKeys.size(), kFieldsPerCopy));
        XmlNode root;
        for (int field = 0; field < fields; ++field) {
            // The root is made on the first pass, so a template without fields creates none. If
            // its name is refused the loop ends, because no path could be placed.
            if (!root) {
                root = m_doc.createRoot(requestRootName(m_t));
                if (!root) break;
            }
            // The outer loop runs over fields, so all copies of field 0 are written before any
            // copy of field 1, and new elements follow the template's order.
            for (int element : presentFieldElements(m_t, m_pages, field)) writeField(root, field, element);
        }
        m_result.text = m_doc.text();
        m_result.neighbours = m_neighbours.join(QStringLiteral(", "));
        return m_result;
    }

private:
    void writeField(const XmlNode& root, int field, int element) {
        const QString key = m_d.sFieldKeys.value(field);
        const QString kind = m_d.sFieldControlKinds.value(field);
        // value() gives an empty string past the end of a list, so a field without a key entry is
        // dropped here too.
        if (key.isEmpty() || key.startsWith(kPrintedOnlyPrefix) || kind == QStringLiteral("Разделитель") ||
            !fieldAppliesToDeclarant(key, m_declarant))
            return;
        if (kind == QStringLiteral("Таблица")) {
            writeTable(root, field, element);
            return;
        }
        // A locked organisation field is never written, not even when required.
        if (isOrganisationListKey(key) && isControlLocked(m_pages, element)) return;
        const std::optional<QString> value = fieldValue(field, element);
        // No value and an empty value differ: without a value the field is left out even when
        // required, while an empty one still goes on to the check for required fields.
        if (!value) return;
        // An empty value is written only when the field's sXMLOM entry is the number 1; then the
        // element appears without text.
        if (value->isEmpty() && !isTemplateNumber(m_t.sXMLOM.value(field), 1)) return;
        const QString sectionKey = m_d.sFieldSectionKinds.value(field);
        // Both conditions count: an "Исправить" field without a dictionary is written as plain
        // text, its markup included. LoadRequestDocument uses the same test when it reads the
        // field back.
        const bool fragment = kind == QStringLiteral("Исправить") && !m_d.sFieldDictionaries.value(field).isEmpty();
        // Every alternative receives the value: the key "A/B&A/C" fills both B and C. A refused
        // path skips only its own alternative.
        for (const QString& alternative : key.split(QLatin1Char('&'))) {
            const XmlNode place = m_doc.placeFieldPath(root, alternative, sectionKey);
            if (!place) continue;
            if (!fragment) {
                m_doc.writeValue(place, alternative, *value);
            } else if (!m_doc.replaceWithFragment(place, *value) && !value->isEmpty()) {
                // Reached only for text that was really there; a required field left empty yields
                // an empty element without a warning.
                m_result.fragmentWarnings << QStringLiteral(
                                                 "Не удалось разобрать XML-фрагмент поля \"%1\" в разделе \"%2\": "
                                                 "элемент %3 сохранен пустым")
                                                 .arg(m_d.sFieldCaptions.value(field), fieldTabName(m_t, field),
                                                      withoutInputDocumentsSteps(alternative));
            }
        }
    }

    // The value a field writes; nothing when it must not be written at all.
    std::optional<QString> fieldValue(int field, int element) {
        const QString kind = m_d.sFieldControlKinds.value(field);
        const QString classifier = m_d.sFieldDictionaries.value(field);
        // Passwords return early on every path, so the "-" rule, the lookup and the length rule
        // below never touch a cipher record. A record cut short could not be decrypted.
        if (kind == QStringLiteral("Пароль")) {
            // The cipher record is bytes: it goes in as Base64 so that the text stays XML.
            // Untouched since it was loaded: the record saved before stays
            // (renewed when the cipher now writes under another key).
            const std::optional<QString> secret = PasswordToStore(m_pages, element);
            if (!secret)
                return keptRecord(previousValue(m_d.sFieldKeys.value(field), m_d.sFieldSectionKinds.value(field)));
            // A password the user has cleared counts as an empty value, not as an untouched one,
            // so the old record is not kept.
            if (secret->isEmpty()) return QString();
            const std::optional<QByteArray> record = m_cipher.encrypt(*secret);
            // Returning no value keeps even a required password element out of the document; the
            // flag is what tells the caller that the password is missing.
            if (!record) {
                m_result.passwordFailed = true;
                return std::nullopt;
            }
            // Base64 consists of ASCII characters, so the Latin-1 conversion loses nothing.
            return QString::fromLatin1(record->toBase64());
        }
        QString value;
        if (kind == QStringLiteral("ГалочкаДа") || kind == QStringLiteral("ГалочкаНет")) {
            // A box that is clear or cannot be read gives "Нет". The value is never empty, so a
            // checkbox is written whether or not it is required.
            value = m_pages.fieldChecked(element).value_or(false) ? QStringLiteral("Да") : QStringLiteral("Нет");
        } else if (kind == QStringLiteral("Дата")) {
            const std::optional<QDate> date = m_pages.fieldDate(element);
            // A missing or invalid date becomes an empty value and then follows the rule for
            // required fields.
            value = date && date->isValid() ? date->toString(kIsoDateFormat) : QString();
        } else if (kind == QStringLiteral("Обзор") || !classifier.isEmpty()) {
            // These texts are taken exactly as they stand in the field, without CleanCellText; for
            // a classifier field that is the text the lookup works on.
            value = m_pages.fieldText(element).value_or(QString());
        } else {
            value = CleanCellText(m_pages.fieldText(element).value_or(QString()), false);
        }
        // A lone dash stands for "nothing entered". It is cleared before the lookup and the date
        // conversion, which both skip empty values.
        if (value == QLatin1String("-")) value.clear();
        if (kind == QStringLiteral("Комбо") && isCodedList(classifier) && !value.isEmpty())
            value = НайтиВКлассификаторе(m_d, value, classifier);
        // Conversions come before the cut, so the length rule measures the text that is written
        // and not the one shown on the page.
        if (kind == QStringLiteral("ТекстДата") && !value.isEmpty()) value = ToIsoDate(value);
        // For example, "2024-05-17" under the rule "4=" is written as "2024".
        return cutToFieldRule(value, m_t.kolSimvM.value(field));
    }

    // The text at a field path's first alternative in the document saved before.
    // A record kept from the document before (Base64), renewed when the cipher asks.
    QString keptRecord(const QString& base64) {
        // Nothing was stored before, so the empty value goes back to writeField, which writes it
        // only for a required field.
        if (base64.isEmpty()) return base64;
        // Strict decoding matters: by default Qt skips invalid characters and would hand the
        // cipher bytes that were never a record. Text that is not Base64 is returned unchanged.
        const auto record = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!record) return base64;
        const std::optional<QByteArray> renewed = m_cipher.renewed(*record);
        // No renewed record means the stored one stays as it is, so saving an untouched password
        // does not lose it.
        return renewed ? QString::fromLatin1(renewed->toBase64()) : base64;
    }

    // Reading the first "&" alternative is enough, because writeField puts the same value at each
    // of them.
    QString previousValue(const QString& key, const QString& sectionKey) {
        if (m_previousText.isEmpty()) return QString();
        // The earlier document is parsed once, when the first untouched password asks for it, and
        // kept for the other password fields of the page.
        if (!m_previous) {
            m_previous = std::make_unique<XmlDocument>();
            if (!m_previous->loadBytes(m_previousText.toUtf8()).ok()) return QString();
        }
        const XmlNode root = m_previous->rootElement();
        QString path = withoutInputDocumentsSteps(key.section(QLatin1Char('&'), 0, 0));
        // A path of one step can only mean the root here, since nothing is left to select below
        // it.
        if (!path.contains(QLatin1Char('/'))) return root.name() == path ? root.text() : QString();
        const QString section = withoutInputDocumentsSteps(sectionKey);
        // The section's steps are already covered by the root, so they are cut off before
        // selecting: section "A" and path "A/B/C" leave "B/C". The added slash keeps section "A"
        // from matching a path that begins with "AB/".
        if (path.startsWith(section + QLatin1Char('/'))) path = path.mid(section.size() + 1);
        const std::vector<XmlSelectedItem> items = SelectXmlNodes(root, path);
        // With several matches the first one counts.
        return items.empty() ? QString() : items.front().text();
    }

    // Writes a grid row by row below its container element, once for each alternative of the
    // field's key.
    void writeTable(const XmlNode& parent, int field, int element) {
        const GridModel* grid = m_pages.grid(element);
        // Leaving before the container is placed means that an empty table adds no element to the
        // document.
        if (!grid || IsGridEmptyUpToColumn(grid, kLastTableColumn)) return;
        const QString fieldKey = m_d.sFieldKeys.value(field);
        const QString sectionKey = m_d.sFieldSectionKinds.value(field);
        // Index in sColumnKeys of the table's first column; the other column lists of the template
        // are read with the same index.
        const std::optional<int> first = m_d.НомерНачальныйТаблицы(fieldKey);
        if (!first) return;
        for (const QString& alternative : withoutInputDocumentsSteps(fieldKey).split(QLatin1Char('&'))) {
            const XmlNode container = tableWritesIntoParent(fieldKey, sectionKey)
                                          ? parent
                                          : m_doc.placeFieldPath(parent, alternative, sectionKey);
            if (!container) continue;
            // Row 0 and column 0 are passed over; data begins at index 1 in both directions.
            for (int row = 1; row < grid->rows(); ++row) {
                if (IsGridRowEmptyWithin(grid, row, false, false, kLastTableColumn)) continue;
                // Set afresh for each row. writeCell raises it once a cell has been placed, so the
                // first written cell opens the row element and the later ones join it.
                bool reuseRow = tableSharesRowElement(fieldKey, sectionKey);
                for (int col = 1; col < grid->cols(); ++col) {
                    // Grid column 1 is the table's first column: with first = 40, column 3 reads
                    // the template entry 42.
                    const int p = *first + col - 1;
                    // The index grows with the column, so once it passes the last key no later
                    // column can have one.
                    if (p < 0 || p >= m_d.sColumnKeys.size()) break;
                    writeCell(*grid, field, container, row, col, p, reuseRow);
                }
            }
        }
    }

    void writeCell(const GridModel& grid, int field, const XmlNode& container, int row, int col, int p,
                   bool& reuseRow) {
        const QString key = m_d.sColumnKeys.value(p);
        // Columns without a key or meant only for the printed document put nothing into the
        // request.
        if (key.isEmpty() || key.startsWith(kPrintedOnlyPrefix)) return;
        const QString classifier = m_t.idCSTM.value(p);
        const QString text = grid.textMatrix(row, col);
        const bool required = isTemplateNumber(m_t.sXMLOTM.value(p), 1);
        // In a column the classifier entry doubles as a marker: one that begins with the
        // printed-only prefix means that the cell holds an XML fragment.
        if (classifier.startsWith(kPrintedOnlyPrefix)) {
            writeFragmentCell(grid, field, container, row, col, p, reuseRow);
            return;
        }
        QString value = classifier.isEmpty() ? CleanCellText(text, false) : text;
        if (value == QLatin1String("-")) value.clear();
        const QString kind = m_d.sColumnKinds.value(p);
        // Column kinds are numbers kept as text. Kind 10 with a coded list is looked up in the
        // classifier, and kind 30 below is turned into an ISO date.
        if (isTemplateNumber(kind, 10) && isCodedList(classifier) && !value.isEmpty())
            value = НайтиВКлассификаторе(m_d, value, classifier);
        if (isTemplateNumber(kind, 30) && !value.isEmpty()) value = ToIsoDate(value);
        value = cutToColumnLength(value, m_t.kolSimvTM.value(p));
        // Returning before placeCellPath leaves reuseRow untouched, so an empty optional first
        // cell does not open the row element; the next written cell does.
        if (value.isEmpty() && !required) return;
        // Collected after the lookup and the cut, so the list shows the final value. A number that
        // stands in two rows is listed twice.
        if (isNeighbourColumn(key) && !value.isEmpty()) m_neighbours << value;
        for (const QString& alternative : key.split(QLatin1Char('&'))) {
            const XmlNode place = m_doc.placeCellPath(container, alternative, reuseRow);
            // Raised inside the loop so that a second alternative of the same cell lands in the
            // row element the first one opened.
            reuseRow = true;
            if (place) m_doc.writeValue(place, alternative, value);
        }
    }

    // Fragment counterpart of writeCell: the placed element is replaced by the fragment's root,
    // and the neighbouring text column may be merged into it.
    void writeFragmentCell(const GridModel& grid, int field, const XmlNode& container, int row, int col, int p,
                           bool& reuseRow) {
        const QString key = m_d.sColumnKeys.value(p);
        const QString raw = grid.textMatrix(row, col);
        // The cleaned text only decides whether the cell is empty; the fragment is parsed from the
        // raw text.
        const QString value = CleanCellText(raw, true);
        if (value.isEmpty() && !isTemplateNumber(m_t.sXMLOTM.value(p), 1)) return;
        // The column to the left may hold the text the fragment carries in its "XMLText" child.
        const QString leftKey = m_d.sColumnKeys.value(p - 1);
        // In column 1 the entry before p lies outside this table, hence col > 1. "XMLTextNode"
        // contains "XMLText", so it has to be excluded separately.
        const QString leftText = col > 1 && leftKey.contains(QLatin1String("XMLText")) &&
                                         !leftKey.contains(QLatin1String("XMLTextNode"))
                                     ? CleanCellText(grid.textMatrix(row, col - 1), true)
                                     : QString();
        for (const QString& alternative : key.split(QLatin1Char('&'))) {
            const XmlNode place = m_doc.placeCellPath(container, alternative, reuseRow);
            if (!place) continue;
            reuseRow = true;
            // From here on only the inserted node may be used, because the placed element has
            // given way to it.
            const XmlNode inserted = m_doc.replaceWithFragment(place, raw);
            if (!inserted) {
                if (!value.isEmpty())
                    m_result.fragmentWarnings
                        << QStringLiteral("Не удалось разобрать XML-фрагмент в графе \"%1\" строки %2 таблицы \"%3\" "
                                          "в разделе \"%4\": элемент %5 сохранен пустым")
                               .arg(m_d.sColumnCaptions.value(p))
                               .arg(row)
                               .arg(m_d.sFieldCaptions.value(field), fieldTabName(m_t, field),
                                    withoutInputDocumentsSteps(alternative));
                continue;
            }
            if (leftText.isEmpty()) continue;
            XmlNode textChild;
            // Only direct children are searched, and the first "XMLText" is taken; one deeper in
            // the fragment is not touched.
            for (XmlNode child = inserted.firstChild(); child && !textChild; child = child.nextSibling())
                if (child.isElement() && child.name() == QLatin1String("XMLText")) textChild = child;
            if (!textChild) textChild = m_doc.xml().appendElement(inserted, QStringLiteral("XMLText"));
            // The text from the left column overrides whatever the fragment's own "XMLText" held.
            m_doc.xml().setText(textChild, WithRequestLineBreaks(leftText));
        }
    }

    const SettingsTemplate& m_t;
    const DocumentDefinition& m_d;
    const DocumentPages& m_pages;
    DeclarantChoice m_declarant;
    PasswordCipher& m_cipher;
    QString m_previousText;
    std::unique_ptr<XmlDocument> m_previous;  // read on the first need
    RequestDocument m_doc;
    QStringList m_neighbours;
    RequestBuild m_result;
};

}  // namespace

// For example, "InputData/Documents/A/B" gives "B", and a key without a slash gives itself. An
// empty key gives an empty name, which createRoot refuses, so nothing is written.
QString requestRootName(const SettingsTemplate& t) {
    const QString section = withoutInputDocumentsSteps(t.definition.sFieldSectionKinds.value(0));
    return section.section(QLatin1Char('/'), -1);
}

RequestBuild BuildRequestDocument(const SettingsTemplate& t, const DocumentPages& pages,
                                  const DeclarantChoice& declarant, PasswordCipher& cipher,
                                  const QString& previousText) {
    // The builder lives for this one call, so its references never outlast the arguments. Callers
    // learn of skipped passwords and emptied fragments only from the result's fields.
    return PageBuilder(t, pages, declarant, cipher, previousText).build();
}

}  // namespace veredan
