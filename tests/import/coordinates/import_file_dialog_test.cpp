#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "coordinate_import_fakes.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// What the user did in the open dialog: the filters it listed, and whether
// the wanted one was there to pick.
struct DialogVisit {
    QStringList listed;
    QStringList shownFiles;  // the files of the dialog's folder the picked filter lets through
    bool picked = false;
};

// The patterns the dialog filters with: those of the filter's last parentheses.
QStringList patternsOf(const QString& filter) {
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    return filter.mid(open + 1, filter.size() - open - 2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Acts as the user in the file dialog the program opens next: picks the
// filter shown under this caption from the file-type list, types the file
// name and confirms. Gives up after a few seconds (the dialog then stays
// open and the test fails on the missing visit).
void pickInNextFileDialog(const QString& caption, const QString& fileName, DialogVisit& visit) {
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, caption, fileName, &visit] {
        const auto giveUp = [poll](QDialog* dialog) {
            if (dialog) dialog->reject();
            poll->deleteLater();
        };
        QFileDialog* dialog = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* shown = qobject_cast<QFileDialog*>(window); shown && shown->isVisible()) dialog = shown;
        }
        if (++*tries > 250) return giveUp(dialog);
        if (!dialog) return;
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (!types || !name || !open) return giveUp(dialog);
        if (visit.listed.isEmpty()) {
            for (int i = 0; i < types->count(); ++i) visit.listed << types->itemText(i);
            const int index = types->findText(caption);
            if (index < 0) return giveUp(dialog);
            types->setCurrentIndex(index);
            Q_EMIT types->activated(index);
            visit.shownFiles =
                dialog->directory().entryList(patternsOf(dialog->nameFilters().value(index)), QDir::Files);
            name->setText(fileName);
            return;
        }
        // The dialog enables its button once it lists the typed file under
        // the filter picked; it reads the folder in the background, so the
        // name is typed again until then.
        if (!open->isEnabled()) {
            name->clear();
            name->setText(fileName);
            return;
        }
        poll->deleteLater();
        visit.picked = true;
        open->click();
    });
    poll->start(20);
}

TEST(CoordinateImportFileDialog, The2TA5FilterChosenInTheDialogReadsTheSurveyorsFileAsThatInstrumentWritesIt) {
    CoordinateImportRun run;
    // A road surveyed with the instrument: running number, code, point name, X, Y, height.
    const QString path = run.file(QStringLiteral("дорога.txt"),
                                  readBytes(QStringLiteral(VEREDAN_FIXTURES_DIR "/coordinate_files/2ta5_road.txt")));
    run.importFolder = run.folder.path();
    run.dialogs.options.thenConfirm([](PointInsertionForm& form) {
        form.startNorthWest = false;
        form.clockwise = false;
        form.blankRowAfterContour = false;
    });
    QtPrompts dialogs;
    DialogVisit visit;
    pickInNextFileDialog(QStringLiteral("Тахеометр 2ТА5 (*.txt)"), QFileInfo(path).fileName(), visit);
    run.run(dialogs);

    ASSERT_TRUE(visit.picked) << visit.listed.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(run.status.last(), QStringLiteral("Импортировано точек: 4"));
    // The list is written as one contour, closed on its first point.
    EXPECT_EQ(run.rows(), (QStringList{"т1|412345.67|2212345.12", "т2|412350.1|2212380.5", "т3|412310.25|2212375",
                                       "т4|412305|2212340", "т1|412345.67|2212345.12"}));
    // The next import offers the filter chosen now.
    EXPECT_EQ(run.settings.value(QStringLiteral("User"), QStringLiteral("iImpExt")), QStringLiteral("9"));
    // Every caption is listed once, with its patterns not repeated after it.
    EXPECT_EQ(visit.listed.size(), 11);
    EXPECT_TRUE(visit.listed.contains(QStringLiteral("Файлы Microsoft Excel (*.xls *.xlsx)")));
    EXPECT_TRUE(visit.listed.contains(QStringLiteral("Все файлы (*.*)")));
}

TEST(CoordinateImportFileDialog, AllFilesListsFilesWithoutAnExtension) {
    QTemporaryDir folder;
    writeBytes(folder.filePath(QStringLiteral("kladr")), "база");
    FileDialogRequest request;
    request.filter = CoordinateImportFilter();
    request.filterIndex = 11;
    request.initialFolder = folder.path();
    QtPrompts dialogs;
    DialogVisit visit;
    pickInNextFileDialog(QStringLiteral("Все файлы (*.*)"), QStringLiteral("kladr"), visit);
    const FileDialogResult chosen = dialogs.chooseFiles(request);
    ASSERT_TRUE(visit.picked);
    EXPECT_EQ(visit.shownFiles, QStringList{QStringLiteral("kladr")});
    ASSERT_TRUE(chosen.accepted);
    EXPECT_EQ(chosen.filterIndex, 11);
    ASSERT_EQ(chosen.files.size(), 1);
    EXPECT_EQ(QFileInfo(chosen.files[0]).fileName(), QStringLiteral("kladr"));
}

}  // namespace
}  // namespace veredan::testing
