#pragma once

#include <QLineEdit>
#include <QStringList>

#include <functional>
#include <memory>

#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "platform/settings_store.h"
#include "settings_window/settings_template.h"
#include "settings_window/settings_window.h"
#include "settings_window/settings_window_storage.h"
#include "platform/prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {

// Fills each keyed field with "<key> value" and records every save.
class RecordingStorage final : public SettingsWindowStorage {
public:
    void loadValues(const SettingsTemplate& t, const SettingsWindowOpening&, DocumentPages& pages) override {
        ++loads;
        for (int f = 0; f < t.definition.fieldCount(); ++f) {
            const QString key = t.definition.sFieldKeys[f];
            // Fields without a key are left untouched.
            if (!key.isEmpty()) pages.setFieldText(elementNumber(1, f), key + " value");
        }
    }
    bool saveValues(const SettingsTemplate& t, const SettingsWindowOpening&, const DocumentPages& pages) override {
        // Runs before the values are gathered and whether or not the save is going to succeed.
        if (seeing) seeing(pages);
        QStringList values;
        // One entry for each field, also for those without a value, so an index into the entry is
        // the field's index in the template.
        for (int f = 0; f < t.definition.fieldCount(); ++f)
            values << pages.fieldText(elementNumber(1, f)).value_or(QStringLiteral("<none>"));
        // Recorded even when the save is set to fail, so the size of saves counts attempts, not
        // successes.
        saves.append(values);
        return saveSucceeds;
    }

    int loads = 0;
    QList<QStringList> saves;
    // Looks at the pages as each save finds them.
    std::function<void(const DocumentPages&)> seeing;
    bool saveSucceeds = true;
};

// Answers the messages with the queued answers, then with one button, and
// records the texts asked; input boxes take the queued inputs (then Cancel).
class AnsweringPrompts final : public Prompts {
public:
    // Used once the answers queue is empty, so a test with one kind of answer needs no queue.
    Answer answer = Answer::Ok;
    QList<Answer> answers;
    // A nullopt in the queue cancels one box and lets a later one still get its text.
    QList<std::optional<QString>> inputs;
    std::optional<int> colour;
    QStringList asked;
    Answer message(const MessageRequest& request) override {
        asked << request.text;
        return answers.isEmpty() ? answer : answers.takeFirst();
    }
    std::optional<QString> inputText(const QString& prompt, const QString& defaultText) override {
        asked << prompt + " [" + defaultText + "]";
        return inputs.isEmpty() ? std::nullopt : inputs.takeFirst();
    }
    std::optional<int> chooseColor(int) override { return colour; }
    std::optional<QFont> chooseFont(const QFont&) override { return std::nullopt; }
    QList<FileDialogResult> fileAnswers;
    QList<FileDialogRequest> fileRequests;
    FileDialogResult chooseFiles(const FileDialogRequest& request) override {
        fileRequests << request;
        return fileAnswers.isEmpty() ? FileDialogResult{} : fileAnswers.takeFirst();
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
};

// Windows hold pointers to these members, and the manual callback captures this, so the fixture
// must outlive each window opened from it. Declaring it first in a test ensures that.
struct SettingsWindowFixture {
    TempHome home;
    MemorySettingsStore settings;
    AnsweringPrompts prompts;
    RecordingStorage storage;
    int manualOpenings = 0;

    SettingsWindowServices services(SettingsTemplateTexts texts = SettingsTemplateTexts::builtin()) {
        SettingsWindowServices s;
        s.prompts = &prompts;
        s.settings = &settings;
        s.storage = &storage;
        s.programFolder = home.path();
        s.texts = std::move(texts);
        s.openUserManual = [this] { ++manualOpenings; };
        return s;
    }

    std::unique_ptr<SettingsWindow> open(SettingsWindowOpening opening = SettingsWindowOpening::forSettings(
                                             QStringLiteral("План"), false, false),
                                         SettingsTemplateTexts texts = SettingsTemplateTexts::builtin()) {
        // Returned already shown at a fixed size and owned by the caller; a test that needs
        // restored placement has to construct its own window.
        auto window = std::make_unique<SettingsWindow>(opening, services(std::move(texts)));
        window->resize(700, 480);
        window->show();
        return window;
    }
};

// Gives null when the key's control is not a line edit.
inline QLineEdit* lineEdit(const SettingsWindow& window, const QString& key) {
    return qobject_cast<QLineEdit*>(window.pages().control(window.elementOfKey(key), kElementMain));
}

}  // namespace veredan::testing
