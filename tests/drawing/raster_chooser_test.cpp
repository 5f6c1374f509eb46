/*
 * Checks which rasters of a document are offered for copying and what the dialog that offers them
 * gives back. A test fills a DocumentState through addRaster, opens frmImPic on it with
 * ScriptedPrompts in place of message boxes, and then works the dialog's widgets by object name.
 * An answer has to be queued before the call that shows its message, and load comes before the
 * buttons are pressed.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "document/document_state.h"
#include "drawing/raster_chooser_dialog.h"
#include "support/scripted_prompts.h"
#include "view_fixture.h"

namespace veredan::testing {
namespace {

// A kind is the zero-based position of its caption, so kind 2 reads "Чертеж".
const QStringList kCaptions{"Титул", "Участок", "Чертеж", "Разделение"};

// The copy count is raised but not lowered, so copies may be added in whatever order. Kind and
// copy must lie inside the table, because the record is dereferenced at once.
void addRaster(DocumentState& state, int kind, int copy, const QString& path, bool registered = true) {
    state.setCopyCount(kind, std::max(state.copyCount(kind), copy));
    state.setCopyPresent(kind, copy, true);
    RasterRecord& raster = *state.raster(kind, copy);
    raster.filePath = path;
    raster.registered = registered;
}

TEST(RasterChoices, PresentCopiesWithARegisteredRaster) {
    DocumentState state;
    addRaster(state, 2, 1, "a.png");
    addRaster(state, 2, 2, "b.png");
    addRaster(state, 2, 3, "c.png", false);
    addRaster(state, 1, 1, "d.png");
    addRaster(state, 3, 4, "e.png");
    // The record stays registered, but its copy is no longer present, and that alone drops e.png
    // from the list.
    state.setCopyPresent(3, 4, false);
    QStringList texts;
    for (const RasterChoice& choice : RegisteredRasterChoices(state, kCaptions)) {
        texts << QStringLiteral("%1=%2/%3").arg(choice.text).arg(choice.kind).arg(choice.copy);
    }
    // Entries go by kind and then copy, not by order of adding: d.png came fourth and is listed
    // first. Copy 1 shows the bare caption, copy 2 gets its number in brackets.
    EXPECT_EQ(texts, (QStringList{"Участок=1/1", "Чертеж=2/1", "Чертеж (2)=2/2"}));
}

struct ChooserRun {
    QTemporaryDir dir;
    DocumentState state;
    ScriptedPrompts prompts;
    int manuals = 0;
    // Declared last so that it is destroyed first, while the state and prompts it was given still
    // exist.
    std::unique_ptr<frmImPic> dialog;
    void open() { dialog = std::make_unique<frmImPic>(state, kCaptions, prompts, nullptr, [this] { ++manuals; }); }
    QComboBox* list() const { return dialog->findChild<QComboBox*>(QStringLiteral("Cm1")); }
    void press(const char* button) { dialog->findChild<QPushButton*>(QString::fromUtf8(button))->click(); }
};

TEST(RasterChooser, NothingRegisteredSaysSo) {
    ChooserRun run;
    run.open();
    run.prompts.then(Answer::Ok);
    EXPECT_FALSE(run.dialog->load());
    EXPECT_EQ(run.prompts.messages().at(0).text,
              "В данном межевом плане нет зарегистрированных растров, которые можно было бы скопировать в этот раздел.");
    EXPECT_FALSE(run.dialog->chosen());
}

TEST(RasterChooser, OkReturnsTheKindAndCopy) {
    ChooserRun run;
    addRaster(run.state, 2, 1, writePng(run.dir, {40, 30}, Qt::red, "one.png"));
    addRaster(run.state, 2, 2, writePng(run.dir, {40, 30}, Qt::blue, "two.png"));
    run.open();
    ASSERT_TRUE(run.dialog->load());
    EXPECT_TRUE(run.dialog->hasPreview()) << "the first entry's picture";
    run.list()->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which Qt keeps for a user's choice, so the
    // signal is sent by hand.
    emit run.list()->activated(1);
    run.press("Комманда2");
    EXPECT_EQ(run.manuals, 1);
    run.press("OKButton");
    ASSERT_TRUE(run.dialog->chosen());
    EXPECT_EQ(run.dialog->chosen()->sChosenSection, "2");
    EXPECT_EQ(run.dialog->chosen()->lChosenCopy, 2);
    run.press("CancelButton");
    EXPECT_FALSE(run.dialog->chosen());
}

TEST(RasterChooser, PathsThatGiveNoPreview) {
    struct Case {
        const char* what;
        QString path;
        bool message;
    };
    QTemporaryDir dir;
    const Case cases[] = {
        {"an empty path", "  ", true},
        {"a missing file", dir.filePath("gone.png"), false},
        {"a folder", dir.path(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChooserRun run;
        addRaster(run.state, 2, 1, c.path);
        // Two spaces count as an empty path and bring up a message. A missing file or a folder
        // just gives no preview, so no answer is queued for those.
        if (c.message) run.prompts.then(Answer::Ok);
        run.open();
        ASSERT_TRUE(run.dialog->load());
        EXPECT_FALSE(run.dialog->hasPreview());
        EXPECT_EQ(run.prompts.messages().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(run.prompts.messages()[0].text, "В этом разделе не указано имя файла растра.");
        }
        run.press("OKButton");
        ASSERT_TRUE(run.dialog->chosen()) << "the entry can still be chosen";
        EXPECT_EQ(run.dialog->chosen()->lChosenCopy, 1);
    }
}

}  // namespace
}  // namespace veredan::testing
