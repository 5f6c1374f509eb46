#pragma once

#include <QString>

#include <functional>

#include "output/protocol/protocol.h"

namespace veredan {

class DocumentPages;
class Prompts;
class StatusSink;
struct SettingsTemplate;

// What the validation of one element needs besides the element itself.
struct ElementValidation {
    bool noAgentData = false;  // the request holds nothing of a representative
    QString documentsFilter;   // the code prefix of the recommended document kinds ("" none)
};

// The steps both modes of the settings window's save share: the start of the
// saving protocol, the validation with its stop on errors, the warnings
// question and the end. One object serves one save.
class SettingsSaveRun {
public:
    // Shows a saving protocol (its text and file) to the user.
    using ProtocolViewer = std::function<void(const QString& text, const QString& filePath)>;

    // Starts the protocol anew, titled with the window's title, and shows "Сохранение...".
    SettingsSaveRun(Prompts& prompts, StatusSink& status, const QString& programFolder, ProtocolViewer showProtocol,
                    const QString& formname);

    Protocol& protocol() { return m_protocol; }
    StatusSink& status() { return m_status; }
    Prompts& prompts() { return m_prompts; }

    // Checks one element (field index, or (copy - 1) * 1000 + field index)
    // into the protocol. Every check of a save goes through here.
    void validateElement(const SettingsTemplate& settingsTemplate, const DocumentPages& pages, int element,
                         const ElementValidation& validation);
    // The tab of the element checked last.
    const QString& currentTabName() const { return m_currentTabName; }

    // With errors in the protocol: the summary, the errors question (OK shows
    // the protocol) and the status that the save did not happen. True when stopped.
    bool stoppedByErrors();
    // With errors or warnings: the summary; with warnings the question, then
    // the protocol is shown. True when the answer OK stops the save.
    bool stoppedByWarnings();
    // Appends a warning entry to the protocol.
    void warn(const QString& message);
    // Shows the protocol when it holds text.
    void showProtocol();

    // The end of a save that ran through: the window's list and
    // table-settings files, then the failure message (a non-empty failure:
    // "<number> <description>") and "Сохранено с ошибками.", or
    // "Сохранено успешно.". True when nothing failed.
    bool finish(const SettingsTemplate& settingsTemplate, const DocumentPages& pages, const QString& programFolder,
                const QString& failure);

private:
    Prompts& m_prompts;
    StatusSink& m_status;
    Protocol m_protocol;
    ProtocolViewer m_showProtocol;
    QString m_currentTabName;
};

}  // namespace veredan
