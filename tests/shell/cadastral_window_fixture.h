#pragma once

// The real window importing a cadastral file through the menu item "ImpXML":
// the file dialog answered with the file, every form confirmed with OK.

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

#include "editor_fixture.h"
#include "modal_forms.h"
#include "platform/grid_model.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan::testing {

class CadastralWindowImport : public ::testing::Test {
protected:
    AppContext context() { return AppContext{home.path(), &settings, &prompts}; }

    // Writes the file into the home folder, selects the section's tab and
    // runs the menu item; answers the titles of the forms it confirmed.
    QStringList importFile(Editor& editor, const QString& fileName, const QByteArray& bytes, const QString& sectionKey,
                           const QString& shot) {
        const QString path = home.file(fileName);
        writeBytes(path, bytes);
        editor.document->pages().selectTab(editor.tabOf(sectionKey));
        answerFile(path);
        ModalFormConfirmer confirmer;
        editor.window->menuCommands().dispatch(QStringLiteral("ImpXML"));
        editor.window->grab().save(artifactPath(shot));
        return confirmer.forms;
    }

    // The drawing table of the plan opened again in a new window (kept
    // until the next call).
    const GridModel& reopenedPoints() {
        m_reopened = std::make_unique<Editor>(context());
        m_reopened->activate();
        const GridModel* points = m_reopened->grid(QStringLiteral("ЧТочки"));
        EXPECT_NE(points, nullptr);
        return points ? *points : m_noPoints;
    }

    static QStringList column(const GridModel& grid, int col) {
        QStringList out;
        for (int r = 1; r < grid.rows(); ++r) out << grid.textMatrix(r, col);
        return out;
    }

    // The square ring of parcel 02:55:010101:7 that the test files list
    // counter-clockwise from its south-east corner, closed and numbered.
    static void expectRing(const GridModel& points) {
        EXPECT_EQ(column(points, 0), (QStringList{"1", "2", "3", "4", "5"}));
        EXPECT_EQ(column(points, 1), QStringList(5, QStringLiteral("02:55:010101:7")));
        EXPECT_EQ(column(points, 2), (QStringList{"3", "2", "1", "4", "3"}));
        EXPECT_EQ(column(points, 3), (QStringList{"410333.47", "410333.47", "410323.47", "410323.47", "410333.47"}));
        EXPECT_EQ(column(points, 4), (QStringList{"1300000", "1300010", "1300010", "1300000", "1300000"}));
        EXPECT_EQ(column(points, 5), QStringList(5, QStringLiteral("окружн.")));
    }

    TempHome home;
    MemorySettingsStore settings;
    ScriptedPrompts prompts;

private:
    std::unique_ptr<Editor> m_reopened;
    GridModel m_noPoints;
    // g++ 12 wrongly warns that the variant reply may be used uninitialised in scripted answers.
#if !defined(__clang__)  // clang knows no such warning
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    void answerFile(const QString& path) { prompts.thenFiles({path}); }
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
};

}  // namespace veredan::testing
