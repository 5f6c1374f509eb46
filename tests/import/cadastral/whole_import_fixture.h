#pragma once

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

#include "import/cadastral/exchange_file_driver.h"
#include "import/cadastral/first_generation_driver.h"
#include "import/cadastral/first_generation_readers.h"
#include "import/cadastral/import_command.h"
#include "import/cadastral/import_driver.h"
#include "import/cadastral/later_schema_readers.h"
#include "import/cadastral/plan_objects_import.h"
#include "import_session_fixture.h"
#include "platform/long_work.h"
#include "support/temp_home.h"

namespace veredan::testing {

// The whole import command over real pages: the file dialog answered with a
// file on disk, the schema dispatch, and every generation's real driver,
// readers and plan import, wired as the main window wires them.
struct WholeImportFixture : ImportSessionFixture {
    explicit WholeImportFixture(DocumentDefinition definition = DocumentDefinition::buildBuiltin())
        : ImportSessionFixture(std::move(definition)) {
        fixture.state.flags.bModified = false;
    }

    void selectTab(const QString& key) { ASSERT_TRUE(fixture.selectSection(key)) << key.toStdString(); }

    // Imports the bytes as a file of the import folder; the answers follow
    // the file dialog's.
    void importFile(const QByteArray& bytes, LongWorkRunner* longWork = nullptr, const QList<Answer>& answers = {}) {
        const QString path = QDir(home.path()).filePath(QStringLiteral("plan.xml"));
        writeBytes(path, bytes);
        fixture.prompts.thenFiles({path});
        for (const Answer reply : answers) answer(fixture.prompts, reply);
        FirstGenerationReaders firstReaders(links());
        FirstGenerationDriver first(firstReaders, styles);
        LaterSchemaReaders secondReaders(ImportGeneration::Second, links());
        PlanObjectsImport secondPlan(ImportGeneration::Second, links());
        LaterSchemaDriver second(ImportGeneration::Second, {secondReaders, styles, &secondPlan});
        LaterSchemaReaders newestReaders(ImportGeneration::Newest, links());
        PlanObjectsImport newestPlan(ImportGeneration::Newest, links());
        LaterSchemaDriver newest(ImportGeneration::Newest, {newestReaders, styles, &newestPlan});
        ExchangeFileDriver exchange({[this] { return options; }, pointNumbers, fixture.pages->styleImages(),
                                     fixture.state.bGridUpdating},
                                    styles);
        CadastralImportEnvironment environment{host,     dialogs,     fixture.prompts,
                                               fixture.settings, importFolder, home.path(),
                                               {&first, &second, &newest, &exchange}};
        environment.longWork = longWork;
        ImportCadastralXml(environment);
    }

    // The rows of the points table that hold a point: "parcel|point|x|y".
    QStringList pointRows() {
        QStringList rows;
        GridModel& table = points();
        for (int r = 1; r < table.rows(); ++r) {
            if (table.textMatrix(r, 3).isEmpty()) continue;
            rows << QStringList{table.textMatrix(r, 1), table.textMatrix(r, 2), table.textMatrix(r, 3),
                                table.textMatrix(r, 4)}
                        .join(QLatin1Char('|'));
        }
        return rows;
    }

    QString status() const { return fixture.status.last(); }

    TempHome home;
    QString importFolder;
};

}  // namespace veredan::testing
