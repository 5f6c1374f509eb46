/*
 * Checks keyboard shortcuts from the bare mapping up to their effect on a document. The mapping is
 * tried first as a plain function of key, modifiers and control name, with no window. After that,
 * key presses are sent to recording widgets inside a real window: a press the window handles runs
 * its command and never reaches the widget, so what the widget recorded tells whether the key was
 * consumed. The last test puts a fake document behind the window and reads its log to see that the
 * new, open and save keys arrive there.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "fake_document_operations.h"
#include "shell/document_commands.h"
#include "shell/hot_keys.h"
#include "shell_fixture.h"

namespace veredan {
namespace {

// One table row is one combination. Rows that expect None matter as much as the others: they pin
// down the keys that must stay with the control for ordinary typing.
TEST(HotKeys, KeysAndModifiersSelectTheirCommands) {
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        // Object name of the control that has the key; it decides Insert and Delete, while the
        // rows with an empty name do not depend on it.
        const char* control;
        HotKey expected;
    } cases[] = {
        {Qt::Key_F9, none, "Text1", HotKey::Calculate},
        {Qt::Key_F1, none, "Text1", HotKey::UserManual},
        {Qt::Key_F5, none, "Text1", HotKey::ShowDrawing},
        {Qt::Key_Delete, none, "FG3", HotKey::DeleteGridRows},
        {Qt::Key_Delete, none, "txtEdit", HotKey::DeleteGridRows},
        {Qt::Key_Delete, none, "Text1", HotKey::None},
        {Qt::Key_Delete, none, "fg3", HotKey::None},  // letter case matters
        {Qt::Key_Insert, none, "CmT", HotKey::InsertGridRows},
        {Qt::Key_Insert, none, "ICm1", HotKey::InsertGridRows},
        {Qt::Key_Insert, none, "CmU1", HotKey::None},
        {Qt::Key_F12, ctrl, "", HotKey::ResetWindowPositions},
        {Qt::Key_C, ctrl, "", HotKey::CopySelection},
        {Qt::Key_Insert, ctrl, "", HotKey::CopySelection},
        {Qt::Key_V, ctrl, "", HotKey::PasteKeepLines},
        {Qt::Key_Insert, shift, "", HotKey::Paste},
        {Qt::Key_P, ctrl, "", HotKey::PrintCurrentSection},
        {Qt::Key_N, ctrl, "", HotKey::NewDocument},
        {Qt::Key_O, ctrl, "", HotKey::OpenDocument},
        {Qt::Key_S, ctrl, "", HotKey::SaveDocument},
        {Qt::Key_F12, shift, "", HotKey::SaveDocument},
        {Qt::Key_S, ctrl | Qt::KeypadModifier, "", HotKey::SaveDocument},
        // Other combinations are no hot keys.
        {Qt::Key_S, ctrl | shift, "", HotKey::None},
        {Qt::Key_F9, Qt::AltModifier, "", HotKey::None},
        {Qt::Key_S, none, "", HotKey::None},
        {Qt::Key_F9, ctrl, "", HotKey::None},
        {Qt::Key_Delete, shift, "FG1", HotKey::ShiftDeleteGridRows},
        // In a cell editor Shift+Delete clears a selected block; the command
        // leaves it to the box's own cut over one cell.
        {Qt::Key_Delete, shift, "txtEdit", HotKey::DeleteGridRows},
        {Qt::Key_Delete, shift, "Text1", HotKey::None},
        // Insert and Delete over a grid take the other modifiers too.
        {Qt::Key_Insert, Qt::AltModifier, "FG2", HotKey::InsertGridRows},
        {Qt::Key_Insert, Qt::AltModifier, "txtEdit", HotKey::InsertGridRows},
        {Qt::Key_Insert, Qt::AltModifier, "Text1", HotKey::None},
        {Qt::Key_Delete, ctrl, "FG2", HotKey::DeleteGridRows},
        {Qt::Key_Delete, Qt::AltModifier, "txtEdit", HotKey::DeleteGridRows},
        {Qt::Key_Delete, ctrl, "Text1", HotKey::None},
        {Qt::Key_F12, none, "", HotKey::None},
    };
    for (const auto& c : cases) {
        // EXPECT_EQ lets the remaining rows run after a mismatch. The row is named by its key and
        // modifiers in hexadecimal, as Qt's headers list them, and by its control.
        EXPECT_EQ(hotKeyFor(c.key, c.modifiers, QString::fromLatin1(c.control)), c.expected)
            << std::hex << c.key << " " << c.modifiers.toInt() << " " << c.control;
    }
}

// A control that records the keys that reach it.
class KeyRecorder final : public QWidget {
public:
    // The object name is what the key mapping looks at, so a recorder can pass for a text field or
    // a grid.
    explicit KeyRecorder(const QString& name, QWidget* parent) : QWidget(parent) { setObjectName(name); }
    QList<int> keys;

protected:
    // Accepting the event keeps Qt from offering the key to the parent widgets.
    void keyPressEvent(QKeyEvent* event) override {
        keys.append(event->key());
        event->accept();
    }
};

// Sends a key press to a control; true when the control saw it.
bool press(KeyRecorder& control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // sendEvent delivers before it returns, event filters included, so comparing the counts right
    // after it is enough. False means that something consumed the key on its way.
    const auto before = control.keys.size();
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&control, &event);
    return control.keys.size() > before;
}

TEST(HotKeys, TheWindowPreviewsKeysAndConsumesTheHandledOnes) {
    testing::ShellFixture fixture;
    MainWindow& window = fixture.load();
    QStringList ran;
    bool deleteConsumes = false;
    HotKeyCommands& commands = window.hotKeyCommands();
    commands.saveDocument = [&] { ran << "save"; };
    commands.copySelection = [&] { ran << "copy"; };
    commands.paste = [&](bool mode) { ran << (mode ? "paste true" : "paste false"); };
    // Captured by reference, so the test can change the answer between two presses without
    // plugging in the command again.
    commands.deleteGridRows = [&] {
        ran << "delete";
        return deleteConsumes;
    };
    // Both recorders are children of the page area, which makes them the window's own controls and
    // leaves their deletion to it.
    auto* field = new KeyRecorder("Text1", window.pageArea());
    auto* grid = new KeyRecorder("FG2", window.pageArea());

    EXPECT_FALSE(press(*field, Qt::Key_S, Qt::ControlModifier));
    EXPECT_FALSE(press(*field, Qt::Key_Insert, Qt::ControlModifier));
    EXPECT_FALSE(press(*field, Qt::Key_C, Qt::ControlModifier));
    EXPECT_FALSE(press(*field, Qt::Key_V, Qt::ControlModifier));
    EXPECT_FALSE(press(*grid, Qt::Key_Insert, Qt::ShiftModifier));
    // Ctrl+Insert and Ctrl+C both copy, hence two entries. Ctrl+V passes false to the paste
    // command and Shift+Insert passes true.
    EXPECT_EQ(ran, QStringList({"save", "copy", "copy", "paste false", "paste true"}));

    ran.clear();
    EXPECT_TRUE(press(*field, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_TRUE(press(*field, Qt::Key_Delete));  // ordinary text editing
    EXPECT_TRUE(press(*field, Qt::Key_A));
    EXPECT_TRUE(ran.isEmpty());

    // Delete in a grid is consumed only when the delete command says so.
    EXPECT_TRUE(press(*grid, Qt::Key_Delete));
    deleteConsumes = true;
    EXPECT_FALSE(press(*grid, Qt::Key_Delete));
    // The command ran both times; its return value decided only whether the grid saw the key.
    EXPECT_EQ(ran, QStringList({"delete", "delete"}));

    // F1 opens the user manual, here missing: the message says where it belongs.
    fixture.prompts.then(Answer::Ok);
    EXPECT_FALSE(press(*field, Qt::Key_F1));
    // ASSERT stops here on an empty list, so front() below has a message to return.
    ASSERT_EQ(fixture.prompts.asked().size(), 1);
    EXPECT_TRUE(fixture.prompts.asked().front().startsWith("Руководство пользователя не найдено."));

    // Keys of commands not plugged in reach the control.
    EXPECT_TRUE(press(*field, Qt::Key_F9));
    EXPECT_TRUE(press(*field, Qt::Key_P, Qt::ControlModifier));

    // Another window's controls are not previewed.
    QWidget other;
    // Declared after its parent, so it is destroyed first and takes itself off the parent's list
    // of children; the parent then does not delete an object on the stack.
    KeyRecorder foreign("Text1", &other);
    ran.clear();
    // The save command is still plugged in, so an empty list shows that the window left this key
    // alone.
    EXPECT_TRUE(press(foreign, Qt::Key_S, Qt::ControlModifier));
    EXPECT_TRUE(ran.isEmpty());
}

TEST(HotKeys, DocumentKeysReachTheOpenNewAndSaveCommands) {
    testing::ShellFixture fixture;
    testing::FakeDocumentOperations doc;
    MainWindow& window = fixture.create();
    // Set between create() and load(), so the window loads with the fake already in place.
    window.setDocumentOperations(&doc);
    window.load();
    auto* field = new KeyRecorder("Text1", window.pageArea());
    // Removes what the load logged, so that the first entry checked below comes from Ctrl+N.
    doc.log.clear();

    bool loadingDuringCreate = false;
    // Samples the loading flag in the middle of the reset; after the key press it is already down
    // again.
    doc.onReset = [&] { loadingDuringCreate = window.documentLoading(); };
    // The changed flag makes Ctrl+N ask first, and the answer No lets it go on without saving.
    window.setModified(true);
    window.fileNameBox()->setText("План 4");
    fixture.prompts.then(Answer::No);
    EXPECT_FALSE(press(*field, Qt::Key_N, Qt::ControlModifier));
    // The name typed above is gone: the new document starts again as "План 1".
    EXPECT_EQ(window.fileNameBox()->text(), "План 1");
    EXPECT_EQ(doc.log.first(), "reset");
    EXPECT_FALSE(window.documentLoading());
    EXPECT_TRUE(loadingDuringCreate);

    // Cancelling the file dialog ends the open there; its title shows that the key led to the
    // right dialog.
    fixture.prompts.then(testing::ScriptedPrompts::Cancelled{});
    EXPECT_FALSE(press(*field, Qt::Key_O, Qt::ControlModifier));
    EXPECT_EQ(fixture.prompts.fileRequests().back().title, "Открыть");

    doc.log.clear();
    EXPECT_FALSE(press(*field, Qt::Key_S, Qt::ControlModifier));
    EXPECT_FALSE(press(*field, Qt::Key_F12, Qt::ShiftModifier));
    // One write for Ctrl+S and one for Shift+F12; filter keeps the entries that contain the word.
    EXPECT_EQ(doc.log.filter("write").size(), 2);
    // An answer left over would mean that an expected question was never asked.
    EXPECT_TRUE(fixture.prompts.allAnswered());
}

}  // namespace
}  // namespace veredan
