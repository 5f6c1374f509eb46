/*
 * Sets up a text editor window over a temporary home folder and gives tests short ways to press
 * keys, type, place the caret and run commands. Call open() first, since the other helpers use the
 * window it creates. A separate function reads ZIP archives back for comparison.
 */
#pragma once

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <memory>

#include <zip.h>

#include "output/text_window/text_editor_window.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {

// A text window over a throw-away program folder with scripted prompts.
struct TextWindowFixture {
    // Members are destroyed in reverse order, so the window goes before the prompts it was built
    // with and before its folder.
    TempHome home;
    ScriptedPrompts prompts;
    std::unique_ptr<TextEditorWindow> window;

    TextEditorWindow& open(const QString& text, bool protocol = false, const QString& fileName = "Документ.xml") {
        // A second call destroys the former window, and references returned earlier become
        // invalid.
        window = std::make_unique<TextEditorWindow>(prompts);
        window->txt = text;
        window->sd = home.path();
        window->sfl = fileName;
        window->sLog = protocol;
        window->load();
        window->show();
        return *window;
    }

    // Sends a key press to the text box, as the user would type it.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The event carries no text, so this suits shortcuts and movement keys; type() is there
        // for characters.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(window->Text1(), &event);
    }
    void type(const QString& text) { window->Text1()->insertPlainText(text); }

    // The caret ends after the selection: caretTo(3, 4) selects positions 3 to 6 and caret() then
    // gives 7.
    void caretTo(int position, int selectionLength = 0) {
        QTextCursor cursor = window->Text1()->textCursor();
        cursor.setPosition(position);
        cursor.setPosition(position + selectionLength, QTextCursor::KeepAnchor);
        window->Text1()->setTextCursor(cursor);
    }
    int caret() const { return window->Text1()->textCursor().position(); }
    QString selected() const { return window->Text1()->textCursor().selectedText(); }
    void click(const char* key) { window->button(QString::fromLatin1(key))->trigger(); }
};

// The names of a ZIP archive's entries, and the first one's content where asked.
inline QStringList zipEntries(const QString& path, QByteArray* firstContent) {
    QStringList names;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    // An archive that is absent or cannot be opened gives an empty list, so a comparison of names
    // fails.
    if (!archive) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        if (i == 0 && firstContent) {
            zip_stat_t stat;
            zip_stat_index(archive, 0, 0, &stat);
            zip_file_t* file = zip_fopen_index(archive, 0, 0);
            // The buffer must have the entry's uncompressed size before zip_fread writes into it.
            firstContent->resize(qsizetype(stat.size));
            zip_fread(file, firstContent->data(), stat.size);
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return names;
}

}  // namespace veredan::testing
