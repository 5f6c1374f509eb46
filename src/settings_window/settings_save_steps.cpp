/*
 * Takes one save from its opening protocol entry to its final status text. After construction the
 * caller checks its elements, then asks stoppedByErrors, then stoppedByWarnings, and calls finish
 * if neither stopped the save. The steps share the protocol: the validator is given it to write
 * to, and the stop steps decide by its error and warning counts.
 */
#include "settings_window/settings_save_steps.h"

#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "platform/file_notice.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"
#include "settings_window/request/request_page.h"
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
    // A notice from writing the protocol file is shown to the user, but it does not stop the save.
    showFileNotice(m_prompts, m_protocol.WriteProtocol(ProtocolCall::start(kSavingProtocolMode, formname)).notice);
    m_status.showStatus(QStringLiteral("Сохранение..."));
}

void SettingsSaveRun::validateElement(const SettingsTemplate& t, const DocumentPages& pages, int element,
                                      const ElementValidation& validation) {
    // The validator is kept between elements and built again when either setting differs from the
    // last call. The template and pages are not compared, so one run must be given the same ones
    // throughout.
    if (!m_validator || m_validation.noAgentData != validation.noAgentData ||
        m_validation.documentsFilter != validation.documentsFilter) {
        m_validator.emplace(t, pages, m_protocol, validation.documentsFilter, validation.noAgentData);
        m_validation = validation;
    }
    m_validator->ValidateElement(element);
    m_currentTabName = m_validator->sCurrentTabName();
}

bool SettingsSaveRun::stoppedByErrors() {
    // Without errors no summary is written here; stoppedByWarnings adds it. Calling that step
    // after this one returned true would append the summary a second time.
    if (m_protocol.lProtocolErrors() <= 0) return false;
    m_protocol.appendSavingSummary();
    // Either answer stops the save; OK only decides whether the protocol is opened.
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
    // OK means "do not save" in this question, so it returns true, and any other answer lets the
    // save go on.
    if (answer != Answer::Ok) return false;
    m_status.showStatus(QStringLiteral("Сохранение отменено.Сформированы предупреждения."));
    return true;
}

void SettingsSaveRun::warn(const QString& message) {
    showFileNotice(m_prompts,
                   m_protocol.WriteProtocol(ProtocolCall::freeText(kSavingProtocolMode, message, kWarningSeverity)).notice);
}

void SettingsSaveRun::showProtocol() {
    // The viewer may be empty, and calling an empty std::function would throw.
    if (m_showProtocol && !m_protocol.sProtocolText().isEmpty())
        m_showProtocol(m_protocol.sProtocolText(), m_protocol.filePath(kSavingProtocolMode));
}

bool SettingsSaveRun::finish(const SettingsTemplate& t, const DocumentPages& pages, const QString& programFolder,
                             const QString& failure) {
    // A save that ran to its end, faulty or not, writes the window's own files.
    if (!programFolder.isEmpty()) showFileNotices(m_prompts, saveSettingsWindowFiles(t, pages, programFolder).notices());
    // The failure is looked at after the window's files are written, so a faulty save still keeps
    // them. Notices from those files do not change the result: the failure text alone decides
    // between true and false.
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
