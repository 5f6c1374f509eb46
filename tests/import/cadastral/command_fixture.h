#pragma once

#include <QDir>
#include <QTemporaryDir>

#include "import/cadastral/import_command.h"
#include "import_fakes.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {

// The import command with a program folder of its own, settings in memory,
// scripted prompts and a recording driver for every generation.
struct CommandFixture {
    CommandFixture() {
        programFolder = home.path();
        QDir(programFolder).mkpath(QStringLiteral("Импорт"));
    }

    // Writes a file into the import folder and answers the file dialog with it.
    QString chooseFileWith(const QByteArray& bytes, const QString& name = QStringLiteral("plan.xml")) {
        const QString path = QDir(programFolder).filePath(QStringLiteral("Импорт/") + name);
        writeBytes(path, bytes);
        prompts.thenFiles({path});
        return path;
    }

    void run() {
        CadastralImportEnvironment environment{host,     dialogs,       prompts,
                                               settings, importFolder,  programFolder,
                                               {&first, &second, &newest, &exchange}};
        ImportCadastralXml(environment);
    }

    // The one driver that ran, "" when none did or several did.
    QString driverRun() const {
        QString name;
        int runs = 0;
        for (const RecordingDriver* driver : {&first, &second, &newest, &exchange}) {
            for (const auto& call : driver->calls) {
                name = call.driver;
                ++runs;
            }
        }
        return runs == 1 ? name : QString();
    }

    int argumentPassed() const {
        for (const RecordingDriver* driver : {&first, &second, &newest, &exchange}) {
            if (!driver->calls.isEmpty()) return driver->calls.constFirst().argument;
        }
        return -1;
    }

    TempHome home;
    QString programFolder;
    QString importFolder;
    FakeImportHost host;
    ScriptedImportDialogs dialogs;
    ScriptedPrompts prompts;
    MemorySettingsStore settings;
    RecordingDriver first{QStringLiteral("first")};
    RecordingDriver second{QStringLiteral("second")};
    RecordingDriver newest{QStringLiteral("newest")};
    RecordingDriver exchange{QStringLiteral("exchange")};
};

}  // namespace veredan::testing
