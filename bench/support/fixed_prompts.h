#pragma once

#include "platform/prompts.h"
#include "platform/status_sink.h"

namespace veredan::bench {

// Answers every question with one answer and cancels every dialog, so a
// benchmarked command runs without a person.
class FixedAnswerPrompts final : public Prompts {
public:
    explicit FixedAnswerPrompts(Answer answer) : m_answer(answer) {}
    Answer message(const MessageRequest&) override { return m_answer; }
    std::optional<QString> inputText(const QString&, const QString&) override { return std::nullopt; }
    std::optional<int> chooseColor(int) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&) override { return std::nullopt; }
    FileDialogResult chooseFiles(const FileDialogRequest&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }

private:
    Answer m_answer;
};

class SilentStatus final : public StatusSink {
public:
    void showStatus(const QString&) override {}
};

}  // namespace veredan::bench
