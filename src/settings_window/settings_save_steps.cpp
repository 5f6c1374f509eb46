#include "settings_window/settings_save_steps.h"

#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"
#include "settings_window/request/request_page.h"
#include "settings_window/settings_field_rules.h"
#include "settings_window/settings_template.h"
#include "settings_window/settings_window_files.h"

namespace veredan {
namespace {

const QString kErrorsQuestion = QStringLiteral(
    "При сохранении в введенных данных обнаружены критические ошибки. \"ОК\" - открыть протокол ошибок.");
const QString kWarningsQuestion = QStringLiteral(
    "При сохранении в введенных данных сформированы предупреждения. Предупреждения не являются ошибками, они "
    "выдаются, если есть сомнения (несоответствия) в правильности введенной информации. \"ОК\" - не сохранять и "
    "открыть протокол ошибок, \"Отмена\" - продолжить сохранение.");

}  // namespace

SettingsSaveRun::SettingsSaveRun(Prompts& prompts, StatusSink& status, const QString& programFolder,
                                 ProtocolViewer showProtocol, const QString& formname)
    : m_prompts(prompts), m_status(status), m_protocol(programFolder), m_showProtocol(std::move(showProtocol)) {
    m_protocol.WriteProtocol(ProtocolCall::start(kSavingProtocolMode, formname));
    m_status.showStatus(QStringLiteral("Сохранение..."));
}

void SettingsSaveRun::validateElement(const SettingsTemplate& t, const DocumentPages& pages, int element,
                                      const ElementValidation& validation) {
    const DocumentDefinition& d = t.definition;
    const int field = fieldIndexOfElement(element);
    const QString kind = d.sFieldControlKinds.value(field);
    m_currentTabName = fieldTabName(t, field);
    if (kind == QStringLiteral("Таблица")) return;  // the field rules check no tables
    FieldRuleInput input;
    input.requestKind = d.sSectionKindKeys.value(0);
    input.key = d.sFieldKeys.value(field);
    input.caption = d.sFieldCaptions.value(field);
    input.tabName = m_currentTabName;
    input.controlKind = kind;
    input.value = pages.fieldText(element).value_or(QString());
    input.requiredFlag = t.sXMLOM.value(field);
    input.browseMode = t.redM().value(field);
    input.lengthRule = t.kolSimvM.value(field);
    input.classifier = d.sFieldDictionaries.value(field);
    input.numberFormat = t.sOkrM.value(field);
    input.noAgentData = validation.noAgentData;
    for (const FieldFinding& finding : checkFieldRules(input))
        m_protocol.WriteProtocol(ProtocolCall::freeText(kSavingProtocolMode, finding.message,
                                                        finding.warning ? kWarningSeverity : kErrorSeverity));
}

bool SettingsSaveRun::stoppedByErrors() {
    if (m_protocol.lProtocolErrors() <= 0) return false;
    m_protocol.appendSavingSummary();
    if (m_prompts.message({kErrorsQuestion, MessageButtons::OkCancel, MessageIcon::Question, 1}) == Answer::Ok)
        showProtocol();
    m_status.showStatus(QStringLiteral("Сохранение не выполнено. Обнаружены ошибки."));
    return true;
}

bool SettingsSaveRun::stoppedByWarnings() {
    m_protocol.appendSavingSummary();
    if (m_protocol.lProtocolWarnings() <= 0) return false;
    const Answer answer = m_prompts.message({kWarningsQuestion, MessageButtons::OkCancel, MessageIcon::Question, 1});
    showProtocol();
    if (answer != Answer::Ok) return false;
    m_status.showStatus(QStringLiteral("Сохранение отменено.Сформированы предупреждения."));
    return true;
}

void SettingsSaveRun::warn(const QString& message) {
    m_protocol.WriteProtocol(ProtocolCall::freeText(kSavingProtocolMode, message, kWarningSeverity));
}

void SettingsSaveRun::showProtocol() {
    if (m_showProtocol && !m_protocol.sProtocolText().isEmpty())
        m_showProtocol(m_protocol.sProtocolText(), m_protocol.filePath(kSavingProtocolMode));
}

bool SettingsSaveRun::finish(const SettingsTemplate& t, const DocumentPages& pages, const QString& programFolder,
                             const QString& failure) {
    // A save that ran to its end, faulty or not, writes the window's own files.
    if (!programFolder.isEmpty()) saveSettingsWindowFiles(t, pages, programFolder);
    if (!failure.isEmpty()) {
        m_prompts.message({QStringLiteral("При сохранении данных произошла ошибка: %1.").arg(failure),
                           MessageButtons::Ok, MessageIcon::Exclamation, 1});
        m_status.showStatus(QStringLiteral("Сохранено с ошибками."));
        return false;
    }
    m_status.showStatus(QStringLiteral("Сохранено успешно."));
    return true;
}

}  // namespace veredan
