// The main window's older cadastral import stays out of the user's reach: no
// toolbar button, menu item or hot key of the window starts it, even with an
// extract of the older kind offered to every file dialog and a filled drawing.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "editor_fixture.h"
#include "import/cadastral/legacy_cadastral_import.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "shell/main_toolbar.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// Cancels every question, answers every file dialog that opens a file with
// one file, and remembers what was asked.
class CancellingPrompts final : public Prompts {
public:
    explicit CancellingPrompts(QString file) : m_file(std::move(file)) {}
    Answer message(const MessageRequest& request) override {
        asked << request.text;
        switch (request.buttons) {
            case MessageButtons::Ok:
                return Answer::Ok;
            case MessageButtons::YesNo:
                return Answer::No;
            default:
                return Answer::Cancel;
        }
    }
    std::optional<QString> inputText(const QString& prompt, const QString&) override {
        asked << prompt;
        return std::nullopt;
    }
    std::optional<int> chooseColor(int) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&) override { return std::nullopt; }
    FileDialogResult chooseFiles(const FileDialogRequest& request) override {
        asked << request.title;
        ++fileDialogs;
        if (request.save) return {};
        return {true, {m_file}, 1};
    }
    std::optional<QString> chooseFolder(const QString& title, const QString&) override {
        asked << title;
        return std::nullopt;
    }

    QStringList asked;
    int fileDialogs = 0;

private:
    QString m_file;
};

// Closes every modal window as soon as it shows, noting its object name.
class ModalCloser {
public:
    ModalCloser() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            names << modal->objectName();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
        });
        m_timer.start(10);
    }
    QStringList names;

private:
    QTimer m_timer;
};

TEST(LegacyCadastralImport, NoButtonMenuItemOrHotKeyReachesIt) {
    TempHome home;
    const QString extract = home.file(QStringLiteral("extract.xml"));
    writeBytes(extract,
               "<Region_Cadastr_Vidimus_KV><Parcels><Parcel CadastralNumber=\"A\"/><Parcel CadastralNumber=\"B\"/>"
               "</Parcels></Region_Cadastr_Vidimus_KV>");
    MemorySettingsStore settings;
    CancellingPrompts prompts(extract);
    QStringList opened;
    AppContext context{home.path(), &settings, &prompts, [&opened](const QList<QUrl>& urls) {
                           for (const QUrl& url : urls) opened << url.toString();
                           return true;
                       }};
    Editor editor(context);
    ModalCloser closer;
    // A filled drawing: the older import would ask its own question first.
    const auto prepare = [&editor] {
        editor.selectTab(QStringLiteral("Чертеж"));
        GridModel* points = editor.grid(QStringLiteral("ЧТочки"));
        points->setTextMatrix(points->rows() - 1, 2, QStringLiteral("1"));
    };

    QStringList reached;
    for (const QString& key : editor.window->toolbar()->shownButtonKeys()) {
        if (key == QStringLiteral("keyParameters")) continue;  // the settings window is not this window's
        prepare();
        editor.window->toolbar()->button(key)->click();
        reached << key;
    }
    for (QAction* action : editor.window->findChildren<QAction*>()) {
        if (action->isSeparator() || action->menu() || !action->isEnabled() || action->text().isEmpty()) continue;
        prepare();
        action->trigger();
        reached << action->text();
    }
    const std::pair<int, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_F1, Qt::NoModifier},       {Qt::Key_F5, Qt::NoModifier},        {Qt::Key_F9, Qt::NoModifier},
        {Qt::Key_F12, Qt::ControlModifier}, {Qt::Key_C, Qt::ControlModifier},    {Qt::Key_Insert, Qt::ControlModifier},
        {Qt::Key_V, Qt::ControlModifier},   {Qt::Key_Insert, Qt::ShiftModifier}, {Qt::Key_P, Qt::ControlModifier},
        {Qt::Key_N, Qt::ControlModifier},   {Qt::Key_O, Qt::ControlModifier},    {Qt::Key_S, Qt::ControlModifier},
        {Qt::Key_F12, Qt::ShiftModifier},   {Qt::Key_Delete, Qt::NoModifier},    {Qt::Key_Insert, Qt::NoModifier},
    };
    for (const auto& [key, modifiers] : keys) {
        prepare();
        QWidget* focus = QApplication::focusWidget();
        Editor::press(focus ? focus : editor.document->pages().tabStrip(), key, modifiers);
    }

    // The commands ran: buttons and menu items, the import command among them.
    EXPECT_GT(reached.size(), 40);
    EXPECT_TRUE(reached.contains(QStringLiteral("Импорт сведений из XML-файла...")));
    EXPECT_GT(prompts.fileDialogs, 3);
    // Nothing of the older import showed.
    EXPECT_FALSE(closer.names.contains(QStringLiteral("frmInput"))) << closer.names.join(u',').toStdString();
    for (const QString& text : {kLegacyFilledSectionQuestion, kLegacyNotExtractMessage,
                                kLegacyPlanInsteadOfExtractMessage, kLegacyExtractInsteadOfPlanMessage}) {
        EXPECT_FALSE(prompts.asked.contains(text)) << text.toStdString();
    }
}

}  // namespace
}  // namespace veredan::testing
