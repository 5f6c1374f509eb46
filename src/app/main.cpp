#include <QApplication>
#include <QFileInfo>
#include <QTextStream>
#include <exception>

#include "common/large_buffers.h"
#include "output/text_window/text_editor_window.h"
#include "keychain/keychain_secret_store.h"
#include "platform/desktop_file_opener.h"
#include "platform/password_cipher.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "platform/qt_translations.h"
#include "platform/settings_store.h"
#include "platform/stored_key_cipher.h"
#include "platform/termination_signals.h"
#include "platform/window_close_request.h"
#include "shell/app_context.h"
#include "shell/command_line.h"
#include "shell/main_window.h"
#include "settings_window/settings_value_storage.h"
#include "shell/startup.h"

namespace {

QStringList rawArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    veredan::KeepFreedMemoryForReuse();
    // The program's options are checked before the application connects to a
    // display, the toolkit's own left to it: --help, --version and an unknown
    // option answer in a terminal without one.
    const veredan::CommandLine early =
        veredan::parseCommandLine(veredan::withoutToolkitOptions(rawArguments(argc, argv)));
    if (early.action == veredan::CommandLine::Action::Help || early.action == veredan::CommandLine::Action::Version) {
        QTextStream(stdout) << early.text;
        return 0;
    }
    if (early.action == veredan::CommandLine::Action::Error) {
        QTextStream(stderr) << early.text;
        return 2;
    }
    QApplication app(argc, argv);
    // The application has taken its own options (-platform, -style...) off
    // the arguments; what is left is the program's. An option of one platform
    // that another left ("-display" beside Wayland) is refused here.
    const veredan::CommandLine commandLine = veredan::parseCommandLine(QCoreApplication::arguments());
    if (commandLine.action == veredan::CommandLine::Action::Error) {
        QTextStream(stderr) << commandLine.text;
        return 2;
    }
    const QString planFile =
        commandLine.planFile.isEmpty() ? QString() : QFileInfo(commandLine.planFile).absoluteFilePath();
    // No application display name: the platform would append it to every
    // window title, and the main window's caption names the program already.
    // The desktop file name lets the desktop match the windows to the
    // installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("veredan"));
    veredan::installRussianQtTranslations(app);

    // SIGTERM and SIGHUP (the end of the session, a closed terminal) close the
    // window as its close button does, through the event loop: open dialogs
    // and long work under way are cancelled as their Cancel does, a modified
    // plan is asked about, and the plan's lock is given back as the program
    // ends.
    veredan::WindowCloseRequest closeRequest;
    const veredan::TerminationSignals terminationSignals([&closeRequest](int) { closeRequest.request(); });

    veredan::IniSettingsStore settings;
    veredan::QtPrompts prompts(nullptr, veredan::kApplicationTitle);
    // Opens the manual and the printed documents, and tells the user when the
    // desktop could not.
    veredan::DesktopFileOpener opener(prompts);
    const veredan::AppContext context{veredan::programFolder(), &settings, &prompts,
                                      [&opener](const QList<QUrl>& urls) { return opener.open(urls); },
                                      &closeRequest};
    // Passwords are encrypted under a key kept in the desktop's secret store;
    // the pass phrase setting is the fallback where no store answers.
    veredan::KeychainSecretStore secretStore(QStringLiteral("veredan"));
    veredan::StoredKeyPasswordCipher cipher(secretStore, veredan::passPhraseSetting(settings));
    veredan::SettingsValueStorage settingsValues(
        settings, prompts, cipher, context.programFolder, [&prompts](const QString& text, const QString& filePath) {
            const QFileInfo file(filePath);
            veredan::ShowTextEditor(prompts, {text, file.absolutePath(), file.fileName(), true, false, 1, 0});
        });
    try {
        const auto window = veredan::startUp(context, veredan::showSplashWindow, planFile);
        window->setSettingsWindowStorage(&settingsValues);
        cipher.setNotice([&window](const QString& text) { window->status().showStatus(text); });
        prompts.setParent(window.get());
        closeRequest.setWindow(window.get());
        // For the check of an installed program: report the window title once
        // started and end, so a script sees which plan the window shows.
        if (qEnvironmentVariableIsSet("VEREDAN_EXIT_AFTER_START")) {
            QTextStream(stdout) << window->windowTitle() << Qt::endl;
            return 0;
        }
        return app.exec();
    } catch (const std::exception& error) {
        prompts.warn(QStringLiteral("Произошла непредвиденная ошибка. ") + QString::fromLocal8Bit(error.what()));
        return 1;
    }
}
