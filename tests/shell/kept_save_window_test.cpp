// In the window: a save of the user's whose new content was never applied to
// the plan (set aside, or cut short before it touched the plan) is kept under
// a name the user sees, and the next open of a plan of that folder says where.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QFile>
#include <QRegularExpression>

#include "editor_fixture.h"
#include "platform/files/rewrite_record.h"
#include "support/ended_save_files.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// The files a save of the plan in place leaves once it was set aside before
// it touched the plan, from an editor that has ended: its record, closed as
// set aside, and both contents whole beside the plan, which holds the old one.
void leaveSetAsideSave(const QString& plan, const QByteArray& newContent) {
    WriteEndedSave(plan, QStringLiteral("ivanov"), ".~vrdKeptSave01", newContent, readBytes(plan),
                   kRewriteRecordAsideLine);
}

TEST(KeptSaveWindow, TheNextOpenInTheFolderTellsWhereTheSavesContentLies) {
    for (const QString& savedPlan : {QStringLiteral("План 1"), QStringLiteral("План 2")}) {
        SCOPED_TRACE(savedPlan.toStdString());
        TempHome home;
        MemorySettingsStore settings;
        ScriptedPrompts prompts;
        const AppContext context{home.path(), &settings, &prompts};
        const QString plan = home.file(QStringLiteral("Планы ВРД/План 1.vrd"));
        {
            Editor editor(context);
            editor.activate();
            ASSERT_TRUE(editor.saveAndClose());
        }
        const QByteArray onDisk = readBytes(plan);
        // The save set aside was one of the plan the editor opens, or of another plan of its folder.
        const QString saved = home.file(QStringLiteral("Планы ВРД/") + savedPlan + QStringLiteral(".vrd"));
        if (saved != plan) writeBytes(saved, onDisk);
        const QByteArray neverApplied = onDisk + "the content of the save set aside\r\n";
        leaveSetAsideSave(saved, neverApplied);

        const QStringList before = filesIn(QFileInfo(plan).path());
        prompts.then(Answer::Ok);
        Editor editor(context);
        editor.activate();

        ASSERT_EQ(prompts.messages().size(), 1u);
        const MessageRequest& told = prompts.messages().front();
        EXPECT_EQ(told.icon, MessageIcon::Information);
        EXPECT_TRUE(told.text.contains(QStringLiteral("Ваше сохранение файла"))) << told.text.toStdString();
        // The one file the open made that the user sees (the lock and the save's own files are hidden).
        QStringList kept = filesIn(QFileInfo(plan).path()).filter(QRegularExpression(QStringLiteral("^[^.]")));
        for (const QString& was : before) kept.removeOne(was);
        ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
        const QString keptIn = QFileInfo(plan).path() + QLatin1Char('/') + kept.front();
        EXPECT_TRUE(told.text.contains(QLatin1Char('"') + keptIn + QLatin1Char('"'))) << told.text.toStdString();
        EXPECT_EQ(readBytes(keptIn), neverApplied);
        EXPECT_EQ(readBytes(saved), onDisk);
        EXPECT_EQ(editor.planName(), QStringLiteral("План 1"));
        EXPECT_TRUE(prompts.allAnswered());
    }
}

}  // namespace
}  // namespace veredan::testing
