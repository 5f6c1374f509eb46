#pragma once

#include "platform/prompts.h"
#include "platform/status_sink.h"

namespace veredan::bench {

// Answers every question with one answer and cancels every dialog but the
// file dialog once it was given files to choose, so a benchmarked command
// runs without a person.
class FixedAnswerPrompts final : public Prompts {
public:
    explicit FixedAnswerPrompts(Answer answer) : m_answer(answer) {}
    // From now on the file dialog is left with OK and these files.
    void answerFileDialogWith(const QStringList& files) { m_files = {true, files, 1}; }
    Answer message(const MessageRequest&) override { return m_answer; }
    std::optional<QString> inputText(const QString&, const QString&) override { return std::nullopt; }
    std::optional<int> chooseColor(int) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&) override { return std::nullopt; }
    FileDialogResult chooseFiles(const FileDialogRequest&) override { return m_files; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }

private:
    Answer m_answer;
    FileDialogResult m_files;
};

class SilentStatus final : public StatusSink {
public:
    void showStatus(const QString&) override {}
};

}  // namespace veredan::bench
