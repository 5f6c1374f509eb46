/*
 * Saves the page of a document-mode settings window into its owner. The page is scanned for
 * printed and electronic data, with questions to the user where one side is missing; electronic
 * data is then validated, built into the request document and compared with the printed fields.
 * Only after these steps are the printed values and the document text written to the owner, so a
 * save that stops earlier leaves the owner's values alone. A page without electronic data skips
 * validation and building and stores an empty document. Errors, warnings and prompts all go
 * through the one SettingsSaveRun that the caller supplies.
 */
#include "settings_window/request/request_save.h"

#include "common/text_helpers.h"
#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "platform/grid_checks.h"
#include "platform/grid_model.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"
#include "settings_window/owner_window.h"
#include "settings_window/printed_only_keys.h"
#include "settings_window/request/request_format.h"
#include "settings_window/settings_declarant_menus.h"
#include "settings_window/settings_save_steps.h"
#include "settings_window/settings_template.h"
#include "settings_window/settings_window.h"
#include "settings_window/settings_window_opening.h"

namespace veredan {
namespace {

constexpr int kLastTableColumn = 90;
const QString kNotSaved = QStringLiteral("Сохранение не выполнено.");

bool isPrinted(const QString& key) { return key.startsWith(kPrintedOnlyPrefix); }

bool isDateOrCheckKind(const QString& kind) {
    return kind == QStringLiteral("Дата") || kind == QStringLiteral("ГалочкаДа") ||
           kind == QStringLiteral("ГалочкаНет");
}

// One printed field checked against the electronic value it duplicates.
struct ConsistencyRule {
    QString requestKind;
    // The field's index on the page; the rule applies only if the key at that index is among
    // printedKeys.
    int printedField;
    QStringList printedKeys;
    QString electronicKey;  // empty: the neighbour list of the build
    QString ending;
};

// Several rules may share a request kind: both "ParcelNeighbours" rules are checked in one save,
// one for field 1 and one for field 2, and each can give its own warning.
const QList<ConsistencyRule>& consistencyRules() {
    static const QString sameName = QStringLiteral(
        ". Сведения о наименовании для печатного и электронного документов должны совпадать");
    static const QList<ConsistencyRule> rules = {
        {QStringLiteral("Encumbrance"), 1,
         {QStringLiteral("NotXML_ОбразЧастиСведенияОбОгр"), QStringLiteral("NotXML_ОУХарЧасти"),
          QStringLiteral("NotXML_ИУХарактеристикаЧас"), QStringLiteral("NotXML_УУДХарактеристикаЧас")},
         QStringLiteral("Encumbrance/Name"),
         QStringLiteral(". Сведения о характеристике части для печатного и электронного документов должны совпадать")},
        {QStringLiteral("Document"), 1, {QStringLiteral("NotXML_СДНаимДокумента")}, QStringLiteral("Document/Name"),
         sameName},
        {QStringLiteral("Input_Data/Documents/Document"), 1, {QStringLiteral("NotXML_ИДДНаимДокумента")},
         QStringLiteral("Input_Data/Documents/Document/Name"), sameName},
        {QStringLiteral("ParcelNeighbours"), 1,
         {QStringLiteral("NotXML_УУЕНомераТочек"), QStringLiteral("NotXML_ОУСмежОбозХ")},
         QStringLiteral("ParcelNeighbours/Definition"),
         QStringLiteral(". Обозначение характерной точки или части границы для печатного и электронного документов "
                        "должны совпадать")},
        {QStringLiteral("ParcelNeighbours"), 2,
         {QStringLiteral("NotXML_УУЕНомерЗемУчСмежног"), QStringLiteral("NotXML_ОУСмежКадНом")}, QString(),
         QStringLiteral(". Сведения о смежных земельных участках для печатного и электронного документов должны "
                        "совпадать")},
    };
    return rules;
}

// One save, run once. It keeps references to the caller's objects and collects the failure text as
// it goes, so it is made and used within a single call.
class RequestSave {
public:
    // The first section kind's key serves as the request kind. Without an owner, m_ownerIsMain is
    // false, so the save follows the stricter path of a window opened from another settings
    // window.
    RequestSave(SettingsSaveRun& run, const SettingsTemplate& t, const SettingsWindowOpening& opening,
                DocumentPages& pages, const DeclarantChoice& declarant, const RequestSaveServices& services)
        : m_run(run), m_t(t), m_d(t.definition), m_opening(opening), m_pages(pages), m_declarant(declarant),
          m_services(services), m_requestKind(t.definition.sSectionKindKeys.value(0)),
          m_ownerIsMain(t.owner && !t.owner->isSettingsWindow()) {}

    // Every early return comes before the two write steps; keep it so, or a cancelled save would
    // leave the owner half updated.
    bool run() {
        ElementValidation validation;
        validation.noAgentData = true;
        validation.documentsFilter = m_opening.filtrDoc;
        bool electronic = false;
        QString text;
        // An entirely empty page raises no questions: it goes straight to the writing and clears
        // what the owner held.
        if (pageHoldsAnyData()) {
            bool stopped = false;
            electronic = checkPrintedAndElectronic(stopped);
            if (stopped) return false;
        }
        if (electronic) {
            // Agent data is looked for only in a two-kind "Declarant" request; in other requests
            // validation is told that there is none.
            if (m_declarant.declarantRequest && !m_declarant.fourKinds) validation.noAgentData = !agentDataEntered();
            bool ended = false;
            validate(validation, ended);
            if (ended) return false;
            if (m_run.stoppedByErrors()) return false;
            // The previous text has to be read here, since writeDocumentText overwrites the place
            // it comes from.
            const RequestBuild build =
                BuildRequestDocument(m_t, m_pages, m_declarant, m_services.cipher, previousDocumentText());
            // A password that fails to encrypt does not stop the save: the document is still
            // written and the message is handed to finish at the end.
            if (build.passwordFailed)
                m_failure = QStringLiteral("1 Пароль не удалось зашифровать; пароль не записан в документ");
            for (const QString& warning : build.fragmentWarnings) m_run.warn(warning);
            // The neighbour list exists only after the build, and the warnings must be added
            // before the stoppedByWarnings test, or they could not stop the save.
            if (m_ownerIsMain) warnAboutInconsistencies(build.neighbours);
            if (m_run.stoppedByWarnings()) return false;
            text = build.text;
        }
        // Printed values go first. Both steps can set the owner's kMain field, and the text set by
        // writeDocumentText is the one that remains.
        writePrintedValues();
        writeDocumentText(text);
        return m_run.finish(m_t, m_pages, m_services.programFolder, m_failure);
    }

private:
    // Capped because element numbers give each copy a fixed block of field numbers; a larger index
    // would run into the next copy's block.
    int fieldCount() const { return int(std::min<qsizetype>(m_d.sFieldKeys.size(), kFieldsPerCopy)); }
    QString kindOf(int field) const { return m_d.sFieldControlKinds.value(field); }
    QString keyOf(int field) const { return m_d.sFieldKeys.value(field); }
    // A field without a key takes no part, and neither does one that belongs to another declarant
    // kind.
    bool applies(int field) const {
        return !keyOf(field).isEmpty() && fieldAppliesToDeclarant(keyOf(field), m_declarant);
    }
    QString textOf(int element) const { return m_pages.fieldText(element).value_or(QString()); }
    // A locked organisation field counts as empty everywhere.
    bool lockedOrganisation(int field, int element) const {
        return isOrganisationListKey(keyOf(field)) && isControlLocked(m_pages, element);
    }
    // A table whose view is disabled counts as empty whatever its cells hold. Without a view, the
    // cells alone decide.
    bool gridHoldsData(int element) const {
        const GridModel* grid = m_pages.grid(element);
        const QWidget* view = m_pages.control(element, kElementMain);
        return grid && !IsGridEmptyUpToColumn(grid, kLastTableColumn) && (!view || view->isEnabled());
    }

    // Whether an electronic field holds data; dashIsEmpty: a lone dash counts as empty before the test.
    bool electronicFieldFilled(int field, int element, bool dashIsEmpty) const {
        const QString kind = kindOf(field);
        const QString key = keyOf(field);
        if (isEditKind(kind)) {
            if (lockedOrganisation(field, element) || key == QStringLiteral("Encumbrance/XMLTextNode")) return false;
            const QString value = CleanCellText(textOf(element), dashIsEmpty);
            // A lone dash is no data in either mode: the cleaning drops it when dashIsEmpty is
            // set, this comparison when it is not.
            return !value.isEmpty() && value != QStringLiteral("-");
        }
        // Dates and check boxes count as filled by being on the page; their value is not looked
        // at. A page with such a field that applies therefore holds electronic data even if
        // nothing was typed.
        if (isDateOrCheckKind(kind)) return !key.contains(QStringLiteral("XMLTextNode"));
        if (kind == QStringLiteral("Таблица")) return gridHoldsData(element);
        return false;
    }

    // The first scan: does the page hold anything at all?
    bool pageHoldsAnyData() const {
        // Ends at the first data found. Printed fields are tested by their text alone, electronic
        // ones by the rules of their control kind.
        for (int field = 0; field < fieldCount(); ++field) {
            if (kindOf(field) == QStringLiteral("Разделитель")) continue;
            const bool printed = isPrinted(keyOf(field));
            if (!printed && !applies(field)) continue;
            for (int element : presentFieldElements(m_t, m_pages, field)) {
                if (printed ? !CleanCellText(textOf(element), true).isEmpty()
                            : electronicFieldFilled(field, element, true))
                    return true;
            }
        }
        return false;
    }

    // The second scan and its questions; answers whether electronic data was entered.
    bool checkPrintedAndElectronic(bool& stopped) {
        // In a "StatementGKN" request, printed fields take the electronic branch below: no
        // question is asked about them, and text in one counts as electronic data.
        const bool statement = m_requestKind == QStringLiteral("StatementGKN");
        bool electronic = false;
        bool emptyPrinted = false;
        bool printedFilled = false;
        int firstEmptyPrinted = -1;
        for (int field = 0; field < fieldCount(); ++field) {
            if (kindOf(field) == QStringLiteral("Разделитель")) continue;
            const bool printed = isPrinted(keyOf(field));
            for (int element : presentFieldElements(m_t, m_pages, field)) {
                if (printed && !statement) {
                    const QString value = CleanCellText(textOf(element), false);
                    if (!value.isEmpty() && value != QStringLiteral("-")) {
                        printedFilled = true;
                        continue;
                    }
                    // Only the first empty printed field leads to a question; once the user has
                    // agreed to go on, later empty ones pass silently.
                    if (emptyPrinted) continue;
                    if (m_ownerIsMain && askRequiredPrinted(field) == Answer::No) {
                        m_run.status().showStatus(kNotSaved);
                        stopped = true;
                        return false;
                    }
                    // Remembered only while no printed field has been found filled, as the marker
                    // text below is written only when all of them are empty.
                    if (!printedFilled) firstEmptyPrinted = element;
                    emptyPrinted = true;
                } else if (!electronic && applies(field)) {
                    // Evaluated until the first filled field; after that the flag stays set and
                    // electronic fields are no longer examined.
                    electronic = electronicFieldFilled(field, element, false);
                }
            }
        }
        // Printed data without electronic data is refused outright when the owner is another
        // settings window or is missing; with the main window as owner the user may go on, and the
        // document is then stored empty.
        if (printedFilled && !electronic) {
            if (!m_ownerIsMain) {
                m_run.prompts().message(
                    {QStringLiteral("Не удалось сохранить документ, так как не заполнены сведения для электронного "
                                    "документа."),
                     MessageButtons::Ok, MessageIcon::Exclamation, 1});
                m_run.status().showStatus(kNotSaved);
                stopped = true;
                return false;
            }
            if (m_run.prompts().message({QStringLiteral("Не заполнены сведения для электронного документа. "
                                                        "Продолжить сохранение?"),
                                         MessageButtons::OkCancel, MessageIcon::Question, 1}) != Answer::Ok) {
                m_run.status().showStatus(kNotSaved);
                stopped = true;
                return false;
            }
        }
        // Every printed field empty: the first one tells the owner that electronic data was added.
        if (!printedFilled && firstEmptyPrinted >= 0 && emptyPrinted && electronic)
            m_pages.setFieldText(firstEmptyPrinted, QStringLiteral("добавлены сведения"));
        return electronic;
    }

    Answer askRequiredPrinted(int field) {
        return m_run.prompts().message(
            {QStringLiteral("Не заполнено обязательное поле для печатного документа \"%1\". Продолжить сохранение?")
                 .arg(m_d.sFieldCaptions.value(field)),
             MessageButtons::YesNo, MessageIcon::Question, 1});
    }

    // One non-empty text in any present copy is enough; a lone dash counts as empty. The caller
    // passes the opposite of the answer on as noAgentData.
    bool agentDataEntered() const {
        for (int field = 0; field < fieldCount(); ++field) {
            if (!isValidatedKind(kindOf(field)) || !keyOf(field).contains(QStringLiteral("Agent"))) continue;
            for (int element : presentFieldElements(m_t, m_pages, field))
                if (!CleanCellText(textOf(element), true).isEmpty()) return true;
        }
        return false;
    }

    // Checks the fields that can reach the document: printed ones, those of another declarant kind
    // and locked organisation fields are left out, so the user is not told about boxes that cannot
    // be edited. Errors are collected in the run; ended is set only when the user answers No to
    // the question below.
    void validate(const ElementValidation& validation, bool& ended) {
        for (int field = 0; field < fieldCount(); ++field) {
            if (!applies(field) || isPrinted(keyOf(field)) || !isValidatedKind(kindOf(field))) continue;
            for (int element : presentFieldElements(m_t, m_pages, field)) {
                if (lockedOrganisation(field, element)) continue;
                // A filled "ReqRegFolder" changes the kind of statement that results, so the user
                // must confirm it before the field itself is validated.
                if (keyOf(field) == QStringLiteral("Requests_GZK_Realty/ReqRegFolder") &&
                    !CleanCellText(textOf(element), true).isEmpty() &&
                    m_run.prompts().message(
                        {QStringLiteral("Поле \"%1\" заполнено. В этом случае сформируется заявление о представлении "
                                        "дополнительных документов на кадастровый учет. Продолжить сохранение?")
                             .arg(m_d.sFieldCaptions.value(field)),
                         MessageButtons::YesNo, MessageIcon::Question, 1}) == Answer::No) {
                    // Said so on the status line: "Сохранение..." would stand as if the save were still running.
                    m_run.status().showStatus(kNotSaved);
                    ended = true;
                    return;
                }
                m_run.validateElement(m_t, m_pages, element, validation);
            }
        }
    }

    void warnAboutInconsistencies(const QString& neighbours) {
        // Each comparison uses the first copy of both fields. The cleaned texts must be equal,
        // with a dash kept as a dash, so "-" against an empty value gives a warning.
        for (const ConsistencyRule& rule : consistencyRules()) {
            if (rule.requestKind != m_requestKind) continue;
            const int printedField = rule.printedField;
            if (!rule.printedKeys.contains(keyOf(printedField))) continue;
            const QString printed = CleanCellText(textOf(elementNumber(1, printedField)), false);
            const bool table = rule.electronicKey.isEmpty();
            // For a table rule the index serves only for the caption in the message, so a missing
            // table still allows the comparison. For a field rule a missing field leaves nothing
            // to compare, and the rule is skipped.
            const int electronicField =
                m_d.НомерЗакладки(table ? QStringLiteral("ParcelNeighbours/ParcelNeighbour") : rule.electronicKey);
            if (!table && electronicField < 0) continue;
            const QString electronic =
                table ? neighbours : CleanCellText(textOf(elementNumber(1, electronicField)), false);
            if (printed == electronic) continue;
            const QString printedCaption = m_d.sFieldCaptions.value(printedField);
            m_run.warn(QStringLiteral("Возможно, некорректно заполнено поле \"%1\" в разделе \"%2\". Значение реквизита "
                                      "печатного документа \"%1\" отличается от сведений, внесенных в %3 электронного "
                                      "документа \"%4\"")
                           .arg(printedCaption, m_run.currentTabName(),
                                table ? QStringLiteral("таблицу") : QStringLiteral("поле"),
                                electronicField >= 0 ? m_d.sFieldCaptions.value(electronicField) : QString()) +
                       rule.ending);
        }
    }

    // The document text the owner holds from the save before.
    QString previousDocumentText() const {
        // Reads from the same places writeDocumentText writes to: the last column of the edited
        // row, or the qMain field when rowMain is -1. The two must stay in step, or the build
        // would be given a text that is not the stored document.
        if (!m_t.owner) return QString();
        if (m_t.oOwnerGrid && m_opening.rowMain > 0)
            return m_t.oOwnerGrid->textMatrix(m_opening.rowMain, m_t.oOwnerGrid->cols() - 1);
        return m_opening.rowMain == -1 ? m_t.owner->fieldText(m_opening.qMain).value_or(QString()) : QString();
    }

    // The owner's column of a printed field's key, in the owner's table being edited.
    int ownerColumn(const QString& columnKey) const {
        // Needs an owner: the caller tests for one first. The qMain field's key names the owner's
        // table, and columnKey comes without the printed-only prefix.
        const DocumentDefinition& owner = m_t.owner->definition();
        return owner.НомерГрафы(owner.sFieldKeys.value(m_opening.qMain), columnKey);
    }

    void writePrintedValues() {
        // Each printed value is stored cleaned, so a lone dash reaches the owner as an empty text.
        if (!m_t.owner) return;
        for (int field = 0; field < fieldCount(); ++field) {
            if (!isPrinted(keyOf(field))) continue;
            // The owner's column carries the key without its prefix: "NotXML_СДНаимДокумента" is
            // looked up as "СДНаимДокумента".
            const QString columnKey = keyOf(field).mid(kPrintedOnlyPrefix.size());
            for (int element : presentFieldElements(m_t, m_pages, field)) {
                const QString value = CleanCellText(textOf(element), true);
                if (m_opening.rowMain == -1) {
                    m_t.owner->setFieldText(m_opening.kMain, value);
                    continue;
                }
                const int column = ownerColumn(columnKey);
                // A key the owner's table has no column for is passed over; column 0 is never
                // written.
                if (m_t.oOwnerGrid && column > 0) m_t.oOwnerGrid->setTextMatrix(m_opening.rowMain, column, value);
            }
        }
    }

    // The document text goes where the owner keeps it; an empty text empties it.
    void writeDocumentText(const QString& text) {
        if (!m_t.owner) return;
        if (m_t.oOwnerGrid && m_opening.rowMain > 0)
            m_t.oOwnerGrid->setTextMatrix(m_opening.rowMain, m_t.oOwnerGrid->cols() - 1, text);
        else if (m_opening.rowMain == -1)
            m_t.owner->setFieldText(m_opening.qMain, text);
        // The owner's kMain field shows the declarant kind in words. With two kinds it is set on
        // each save; with four kinds it is only cleared, when the document is empty.
        if (m_declarant.declarantRequest && m_t.owner->isSettingsWindow() &&
            (!m_declarant.fourKinds || text.isEmpty())) {
            const QString kindText = text.isEmpty()        ? QString()
                                     : m_declarant.kind == 0 ? QStringLiteral("Физическое лицо")
                                                             : QStringLiteral("Организация");
            m_t.owner->setFieldText(m_opening.kMain, kindText);
        }
        // The main window shows a short note in place of the document text, and the note is
        // emptied together with the document.
        if ((m_requestKind == QStringLiteral("Requests_GZK_Realty") || m_requestKind == QStringLiteral("StatementGKN")) &&
            m_ownerIsMain)
            m_t.owner->setFieldText(m_opening.kMain, text.isEmpty() ? QString() : QStringLiteral("заявление заполнено"));
    }

    SettingsSaveRun& m_run;
    const SettingsTemplate& m_t;
    const DocumentDefinition& m_d;
    const SettingsWindowOpening& m_opening;
    DocumentPages& m_pages;
    // Held by value, unlike the other arguments, so the choice stays the same for the whole save.
    DeclarantChoice m_declarant;
    const RequestSaveServices& m_services;
    QString m_requestKind;
    bool m_ownerIsMain;
    QString m_failure;
};

}  // namespace

// Takes the choice from the window's menus when there are any. Without menus the template's flag
// tells the number of kinds, and the kind is set to "none ticked": 4 with four kinds, 2 with two.
// The kind matters only in a "Declarant" request, as fieldAppliesToDeclarant accepts every field
// in other requests.
DeclarantChoice declarantChoiceOf(const SettingsTemplate& t, const DocumentPages& pages) {
    DeclarantChoice choice;
    choice.declarantRequest = t.definition.sSectionKindKeys.value(0) == QLatin1String("Declarant");
    const auto* window = qobject_cast<const SettingsWindow*>(pages.window());
    const SettingsDeclarantMenus* menus = window ? window->declarantMenus() : nullptr;
    choice.fourKinds = menus ? menus->fourKinds() : t.bDeclarant03;
    choice.kind = menus ? menus->checkedKind() : (choice.fourKinds ? 4 : 2);
    return choice;
}

bool SaveRequestDocument(SettingsSaveRun& run, const SettingsTemplate& t, const SettingsWindowOpening& opening,
                         DocumentPages& pages, const DeclarantChoice& declarant, const RequestSaveServices& services) {
    return RequestSave(run, t, opening, pages, declarant, services).run();
}

}  // namespace veredan
