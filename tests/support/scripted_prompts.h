#pragma once

#include <QStringList>
#include <deque>
#include <variant>

#include "platform/prompts.h"

namespace veredan::testing {

// Answers the program's questions from a script, in order, and records every
// question asked. A question with no scripted answer fails the test and is
// answered as if the user cancelled it.
class ScriptedPrompts final : public Prompts {
public:
    struct Cancelled {};
    using Reply = std::variant<Answer, QString, int, QFont, FileDialogResult, Cancelled>;

    ScriptedPrompts& then(Reply reply) {
        m_replies.push_back(std::move(reply));
        return *this;
    }
    // Shorthand for a file dialog that returns these files.
    ScriptedPrompts& thenFiles(const QStringList& files, int filterIndex = 1) {
        return then(FileDialogResult{true, files, filterIndex});
    }

    Answer message(const MessageRequest& request) override;
    std::optional<QString> inputText(const QString& prompt, const QString& defaultText) override;
    std::optional<int> chooseColor(int initialColor) override;
    std::optional<QFont> chooseFont(const QFont& initialFont) override;
    FileDialogResult chooseFiles(const FileDialogRequest& request) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& initialFolder) override;

    // What was asked, in order: message texts, prompts, dialog titles, and
    // "<font> " with the family the font dialog started at.
    const QStringList& asked() const { return m_asked; }
    const std::vector<MessageRequest>& messages() const { return m_messages; }
    const std::vector<FileDialogRequest>& fileRequests() const { return m_fileRequests; }
    bool allAnswered() const { return m_replies.empty(); }

private:
    std::optional<Reply> next(const QString& question);

    std::deque<Reply> m_replies;
    QStringList m_asked;
    std::vector<MessageRequest> m_messages;
    std::vector<FileDialogRequest> m_fileRequests;
};

// Scripts one answer to a message. g++ 12 wrongly warns that the QString of
// the variant reply may be used uninitialised where this is inlined into a test.
#if !defined(__clang__)  // clang knows no such warning
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
[[gnu::noinline]] inline void answer(ScriptedPrompts& prompts, Answer reply) { prompts.then(reply); }
[[gnu::noinline]] inline void answerOk(ScriptedPrompts& prompts) { prompts.then(Answer::Ok); }
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace veredan::testing
