#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace veredan {

enum class MessageIcon { None, Information, Exclamation, Question, Critical };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

struct MessageRequest {
    QString text;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    int defaultButton = 1;  // 1-based position of the default button
};

struct FileDialogRequest {
    QString title;
    // Filter in the "Описание|*.a;*.b|Описание 2|*.c" form; see qtFileFilters().
    QString filter;
    int filterIndex = 1;  // 1-based, as the callers keep it
    QString initialFolder;
    QString fileName;
    bool multiSelect = false;
    bool save = false;
};

struct FileDialogResult {
    bool accepted = false;
    QStringList files;    // full paths
    int filterIndex = 1;  // 1-based filter the user left selected
};

// Every question the program asks the user goes through this interface, so
// every command can run headless with scripted answers. The caption of every
// window it shows is the application title.
class Prompts {
public:
    virtual ~Prompts() = default;

    virtual Answer message(const MessageRequest& request) = 0;
    // The input box: nullopt when cancelled.
    virtual std::optional<QString> inputText(const QString& prompt, const QString& defaultText) = 0;
    // A colour as 32-bit value with red in the lowest byte: nullopt when cancelled.
    virtual std::optional<int> chooseColor(int initialColor) = 0;
    virtual std::optional<QFont> chooseFont(const QFont& initialFont) = 0;
    virtual FileDialogResult chooseFiles(const FileDialogRequest& request) = 0;
    // nullopt when cancelled.
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& initialFolder) = 0;

    // Shorthands for the common message forms.
    void inform(const QString& text) { message({text, MessageButtons::Ok, MessageIcon::Information, 1}); }
    void warn(const QString& text) { message({text, MessageButtons::Ok, MessageIcon::Exclamation, 1}); }
};

// Converts a filter of the "Описание|*.a;*.b|..." form into Qt's name filters
// ("Описание (*.a *.b)"), one per description-pattern pair.
QStringList qtFileFilters(const QString& vbFilter);
// The filters the file dialog gets: each shown filter of qtFileFilters
// followed by its patterns in a form that matches any letter case
// ("Шаблоны (*.dot) (*.[dD][oO][tT])"); the dialog shows the part before the
// last parentheses, so "ЧЕРТЕЖ.DOT" is listed under "*.dot".
QStringList caseInsensitiveFileFilters(const QString& vbFilter);
// A wildcard pattern whose ASCII letters match in either case ("*.[dD][oO][tT]").
QString caseInsensitivePattern(const QString& pattern);

// The real dialogs, parented to the given window, with the program's title
// as their caption (the application display name when none is given; the
// program leaves that name unset, since the platform would append it to
// every window title).
class QtPrompts final : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr, QString caption = {})
        : m_parent(parent), m_caption(std::move(caption)) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    Answer message(const MessageRequest& request) override;
    std::optional<QString> inputText(const QString& prompt, const QString& defaultText) override;
    std::optional<int> chooseColor(int initialColor) override;
    std::optional<QFont> chooseFont(const QFont& initialFont) override;
    FileDialogResult chooseFiles(const FileDialogRequest& request) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& initialFolder) override;

private:
    QString caption() const;

    QWidget* m_parent;
    QString m_caption;
};

}  // namespace veredan
