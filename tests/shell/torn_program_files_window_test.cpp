// In the window: the value lists and the table settings of the program
// folder whose rewrite in place was cut short are finished before the window
// takes anything from them, and the user is told once, as for a plan.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>

#include <functional>

#include "editor_fixture.h"
#include "platform/settings_store.h"
#include "support/program_file_bytes.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"
#include "support/torn_rewrite.h"

namespace veredan::testing {
namespace {

QStringList comboItems(const Editor& editor, const QString& key) {
    QStringList items;
    if (const auto* combo = qobject_cast<QComboBox*>(editor.control(key)))
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// The program started over a torn list or table-settings file: its first
// look finishes the file, the window shows what the whole new content holds,
// and the user is told once, with the information icon; a file torn beyond
// repair is told with the exclamation mark and nothing of it is taken.
TEST(TornProgramFilesWindow, TheStartFinishesTheFileAndTellsItOnce) {
    const QStringList before = {"Район прежний", "Округ прежний"};
    const QStringList after = {"Район новый", "Округ новый", "Поселение новое", "Город новое"};
    struct Case {
        const char* name;
        const char* file;
        QByteArray before;
        QByteArray after;
        bool beyondRepair;
        std::function<void(const Editor&)> shows;
    };
    const Case cases[] = {
        {"the field lists", "listvrd.txt", municipalityList(before), municipalityList(after), false,
         [&](const Editor& editor) {
             const QStringList items = comboItems(editor, QStringLiteral("ТЛМунРн"));
             for (const QString& item : after) EXPECT_TRUE(items.contains(item)) << item.toStdString();
         }},
        {"the table settings", "inivrd.txt", windows1251Lines({R"("Размер","ЧТочки","12")"}),
         windows1251Lines({R"("Размер","ЧТочки","15")", R"("Размер","ЧЛинии","7")"}), false,
         [](const Editor& editor) {
             const DocumentDefinition& d = editor.document->definition();
             EXPECT_EQ(d.sFieldSizes[d.НомерЗакладки(QStringLiteral("ЧТочки"))], QStringLiteral("15"));
             EXPECT_EQ(d.sFieldSizes[d.НомерЗакладки(QStringLiteral("ЧЛинии"))], QStringLiteral("7"));
         }},
        {"the field lists torn beyond repair", "listvrd.txt", municipalityList(before), municipalityList(after), true,
         [&](const Editor& editor) {
             const QStringList items = comboItems(editor, QStringLiteral("ТЛМунРн"));
             for (const QString& item : before + after) EXPECT_FALSE(items.contains(item)) << item.toStdString();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        MemorySettingsStore settings;
        ScriptedPrompts prompts;
        const AppContext context{home.path(), &settings, &prompts};
        const QString path = home.file(QString::fromUtf8(c.file));
        if (c.beyondRepair) {
            tearRewriteBeyondRepair(path, c.before, c.after);
        } else {
            tearRewrite(path, c.before, c.after);
        }
        const QByteArray torn = readBytes(path);
        prompts.then(Answer::Ok);

        Editor editor(context);
        editor.activate();

        ASSERT_EQ(prompts.messages().size(), 1u) << prompts.asked().join(" | ").toStdString();
        const MessageRequest& told = prompts.messages().front();
        EXPECT_EQ(told.icon, c.beyondRepair ? MessageIcon::Exclamation : MessageIcon::Information);
        EXPECT_FALSE(told.text.isEmpty());
        c.shows(editor);
        EXPECT_EQ(readBytes(path), c.beyondRepair ? torn : c.after);
    }
}

}  // namespace
}  // namespace veredan::testing
