#pragma once

#include <functional>

#include "support/scripted_prompts.h"

namespace veredan::testing {

// The scripted answers, with a look at the program before each message is
// answered: a screenshot of a window, or the turn of the event loop a real
// question's own loop gives the window.
class WatchingPrompts final : public Prompts {
public:
    ScriptedPrompts script;
    std::function<void(const QString&)> beforeMessage;

    Answer message(const MessageRequest& request) override {
        if (beforeMessage) beforeMessage(request.text);
        return script.message(request);
    }
    std::optional<QString> inputText(const QString& prompt, const QString& text) override {
        return script.inputText(prompt, text);
    }
    std::optional<int> chooseColor(int color) override { return script.chooseColor(color); }
    std::optional<QFont> chooseFont(const QFont& font) override { return script.chooseFont(font); }
    FileDialogResult chooseFiles(const FileDialogRequest& request) override { return script.chooseFiles(request); }
    std::optional<QString> chooseFolder(const QString& title, const QString& folder) override {
        return script.chooseFolder(title, folder);
    }
};

}  // namespace veredan::testing
