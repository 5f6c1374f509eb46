/*
 * Stands in for the surroundings of the coordinate import command, so that a test can run the
 * whole command without opening a window. CoordinateImportRun owns the fakes, packs them into a
 * context and passes it to ImportCoordinatesFromFile. The dialogs answer from values and queues
 * that a test fills before run(), and they record what they were asked. Afterwards the test reads
 * the host's table, its count of modified marks and the recorded forms. Dialogs and host share one
 * list of point numbers.
 */
#pragma once

#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>

#include "common/style_pictures.h"
#include "document/document_definition.h"
#include "drawing/document_point_numbers.h"
#include "drawing/point_table_fixture.h"
#include "import/coordinates/coordinate_import_command.h"
#include "import/coordinates/coordinate_import_dialogs.h"
#include "import/coordinates/coordinate_import_host.h"
#include "import/coordinates/table_coordinate_import.h"
#include "import/coordinates/text_import_form.h"
#include "platform/grid_update.h"
#include "platform/settings_store.h"
#include "platform/status_sink.h"
#include "support/scripted_insertion_options.h"
#include "support/scripted_prompts.h"

namespace veredan::testing {

// A plan whose selected tab is the drawing and whose focus is on its points
// table (element 58, copy 1), unless a test moves it.
class FakeCoordinateHost final : public CoordinateImportHost {
public:
    FakeCoordinateHost() : table(pointTable()) {}

    const DocumentDefinition& definition() const override { return m_definition; }
    QString selectedTabKey() const override { return tabKey; }
    QString selectedTabCaption() const override { return tabCaption; }
    // Any kind from 0 up counts as present, but just copy 1 of it; another copy or a negative kind
    // is absent whatever the flag says.
    bool copyPresent(int kind, int copy) const override { return present && kind >= 0 && copy == 1; }
    std::optional<int> focusedElement() const override { return focused; }
    // The host keeps ownership of the table, so callers must not delete the pointer. An element
    // other than 58 gets null, as one without a grid.
    GridModel* grid(int element) const override { return element == kPointsElement ? table.get() : nullptr; }
    GridUpdateFlag& gridUpdating() override { return m_updating; }
    const StyleImageLists& stylePictures() const override { return m_pictures; }
    const DocumentPointNumbers& pointNumbers() const override { return numbers; }
    void markModified() override { ++modifiedMarks; }

    static constexpr int kPointsElement = 58;
    QString tabKey = QStringLiteral("Чертеж");
    QString tabCaption = QStringLiteral("Чертеж");
    bool present = true;
    std::optional<int> focused = kPointsElement;
    std::unique_ptr<GridModel> table;
    ListedPointNumbers numbers;
    int modifiedMarks = 0;

private:
    DocumentDefinition m_definition = DocumentDefinition::buildBuiltin();
    GridUpdateFlag m_updating;
    StyleImageLists m_pictures;
};

// The forms answered from scripts: insertion options through their real
// load and confirm, the text layout through its real form, styles by value.
class ScriptedCoordinateDialogs final : public CoordinateImportDialogs {
public:
    using TextEdit = std::function<void(TextImportForm&)>;

    ScriptedCoordinateDialogs(SettingsStore& settings, const DocumentPointNumbers& numbers)
        : options(settings, numbers), m_settings(settings) {}

    std::optional<PointInsertionOptions> insertionOptions(PointInsertionOptions& kept) override {
        shown << QStringLiteral("options");
        return options.ask(kept);
    }
    // The reply is a value and not a queue, so it is not used up and a second call gets the same
    // styles. Without one the call counts as cancelled and leaves the caller's styles as they
    // were.
    bool chooseStyles(NewPointStyles& styles) override {
        shown << QStringLiteral("styles");
        if (!chosenStyles) return false;
        styles = *chosenStyles;
        return true;
    }
    std::optional<MifColumnChoice> mifColumns(const MifColumnRequest& request) override {
        shown << QStringLiteral("mif");
        MifColumnForm form = LoadMifColumnForm(request);
        // Recorded before the reply edits it, so mifForms shows the form as it was loaded.
        mifForms.push_back(form);
        // An empty queue and a queued nullopt both cancel, but only the second has an entry to
        // take off; pop_front on an empty deque is undefined.
        if (mifReplies.empty() || !mifReplies.front()) {
            if (!mifReplies.empty()) mifReplies.pop_front();
            return std::nullopt;
        }
        (*mifReplies.front())(form);
        // Taken off only after the call, because the function being run lives in the queue.
        mifReplies.pop_front();
        return ConfirmMifColumnForm(form);
    }
    std::optional<TextImportSettings> textImportSettings(bool namesFromFile,
                                                         const TextFileLayoutHint& fileHint) override {
        shown << QStringLiteral("text");
        TextImportForm form = LoadTextImportForm(m_settings, namesFromFile, fileHint);
        textForms.push_back(form);
        if (textReplies.empty() || !textReplies.front()) {
            if (!textReplies.empty()) textReplies.pop_front();
            return std::nullopt;
        }
        (*textReplies.front())(form);
        textReplies.pop_front();
        auto confirmed = ConfirmTextImportForm(form, m_settings);
        // The confirm step returns a variant; if it holds anything but settings, the form counts
        // as cancelled and is not shown again.
        if (auto* layout = std::get_if<TextImportSettings>(&confirmed)) return *layout;
        return std::nullopt;
    }

    ScriptedPointInsertionOptions options;
    std::optional<NewPointStyles> chosenStyles;
    std::deque<std::optional<TextEdit>> textReplies;
    std::vector<TextImportForm> textForms;
    // Each reply edits the loaded column form before OK; nullopt cancels.
    std::deque<std::optional<std::function<void(MifColumnForm&)>>> mifReplies;
    std::vector<MifColumnForm> mifForms;
    QStringList shown;

private:
    SettingsStore& m_settings;
};

// One command run over the fakes.
struct CoordinateImportRun {
    FakeCoordinateHost host;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;
    RecordingStatusSink status;
    // Must stay below host and settings: members are initialised in declaration order, and this
    // one is built from both.
    ScriptedCoordinateDialogs dialogs{settings, host.numbers};
    QString importFolder;
    PointInsertionOptions kept;
    NewPointStyles styles;
    MifColumnChoice mifColumns;
    TableImportEnvironment* tables = nullptr;
    QTemporaryDir folder;

    // The file is closed, and so flushed, when out leaves scope, before the caller uses the path.
    // Writing the same name again replaces the earlier contents.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return path;
    }
    void run() { run(prompts); }
    // The same run with the questions put to other prompts (the real dialogs).
    void run(Prompts& asked) {
        CoordinateImportContext context{host,     dialogs,       asked,          status, settings,
                                        importFolder, folder.path(), kept, styles, mifColumns};
        context.tables = tables;
        ImportCoordinatesFromFile(context);
    }
    QStringList rows() const {
        return rowsOf(*host.table, {point_table::kPointName, point_table::kX, point_table::kY});
    }
};

}  // namespace veredan::testing
