/*
 * Answers message, text, colour, font, file and folder prompts from one queue of scripted replies.
 * Each prompt method passes a description of its question to next(), which records it and takes
 * the front reply, and then checks that the reply holds a type it can return. The queue is shared,
 * so one extra question shifts every later prompt onto the wrong reply. ADD_FAILURE does not stop
 * the test, so a cancelled result still goes back to the caller.
 */
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace veredan::testing {

// The question is recorded before the queue is checked, so an unscripted one is listed too. An
// empty result has already been reported, and callers just cancel.
std::optional<ScriptedPrompts::Reply> ScriptedPrompts::next(const QString& question) {
    m_asked.append(question);
    if (m_replies.empty()) {
        ADD_FAILURE() << "Unscripted question: " << question.toStdString();
        return std::nullopt;
    }
    Reply reply = std::move(m_replies.front());
    m_replies.pop_front();
    return reply;
}

Answer ScriptedPrompts::message(const MessageRequest& request) {
    m_messages.push_back(request);
    const auto reply = next(request.text);
    if (!reply) return Answer::Cancel;
    // Cancelled is not accepted here: a message is dismissed by scripting Answer::Cancel.
    if (const auto* answer = std::get_if<Answer>(&*reply)) return *answer;
    ADD_FAILURE() << "Scripted reply is not a button for: " << request.text.toStdString();
    return Answer::Cancel;
}

std::optional<QString> ScriptedPrompts::inputText(const QString& prompt, const QString&) {
    const auto reply = next(prompt);
    if (reply) {
        if (const auto* text = std::get_if<QString>(&*reply)) return *text;
        if (!std::holds_alternative<Cancelled>(*reply)) ADD_FAILURE() << "Scripted reply is not a text";
    }
    return std::nullopt;
}

std::optional<int> ScriptedPrompts::chooseColor(int) {
    const auto reply = next(QStringLiteral("<colour>"));
    if (reply) {
        if (const auto* color = std::get_if<int>(&*reply)) return *color;
        if (!std::holds_alternative<Cancelled>(*reply)) ADD_FAILURE() << "Scripted reply is not a colour";
    }
    return std::nullopt;
}

std::optional<QFont> ScriptedPrompts::chooseFont(const QFont& initialFont) {
    const auto reply = next(QStringLiteral("<font> ") + initialFont.family());
    if (reply) {
        if (const auto* font = std::get_if<QFont>(&*reply)) return *font;
        if (!std::holds_alternative<Cancelled>(*reply)) ADD_FAILURE() << "Scripted reply is not a font";
    }
    return std::nullopt;
}

FileDialogResult ScriptedPrompts::chooseFiles(const FileDialogRequest& request) {
    m_fileRequests.push_back(request);
    FileDialogResult cancelled;
    // A cancelled choice hands back the filter index the request came with.
    cancelled.filterIndex = request.filterIndex;
    const auto reply = next(QStringLiteral("<files> ") + request.title);
    if (reply) {
        if (const auto* result = std::get_if<FileDialogResult>(&*reply)) {
            // The real dialog can only leave one of the filters it offers
            // selected, and reports the one it was given when it offers none.
            const qsizetype offered = qtFileFilters(request.filter).size();
            // Indexes count from 1: with three filters offered, 1 to 3 pass while 0 and 4 fail the
            // test.
            const bool possible = offered == 0 ? result->filterIndex == request.filterIndex
                                               : result->filterIndex >= 1 && result->filterIndex <= offered;
            if (!possible) {
                ADD_FAILURE() << "Scripted filter " << result->filterIndex << " is not one the dialog offers ("
                              << offered << " filters)";
            }
            return *result;
        }
        if (!std::holds_alternative<Cancelled>(*reply)) ADD_FAILURE() << "Scripted reply is not a file choice";
    }
    return cancelled;
}

std::optional<QString> ScriptedPrompts::chooseFolder(const QString& title, const QString&) {
    const auto reply = next(QStringLiteral("<folder> ") + title);
    if (reply) {
        // A folder is the same QString alternative as an inputText reply, so only the order of the
        // script tells them apart.
        if (const auto* folder = std::get_if<QString>(&*reply)) return *folder;
        if (!std::holds_alternative<Cancelled>(*reply)) ADD_FAILURE() << "Scripted reply is not a folder";
    }
    return std::nullopt;
}

}  // namespace veredan::testing
