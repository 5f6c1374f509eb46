/*
 * Pins the list of land-use texts and the main window's menu built from it. A text is known by its
 * place in the list: each menu item carries that index as its data, and choosing an item sends the
 * index on in a signal. So the tests hold the order and the count as well as the wording. Both
 * compare against one checksum, which ties what the menu shows to the same list.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCryptographicHash>
#include <QMenu>

#include "shell/land_use_texts.h"
#include "shell_fixture.h"

namespace veredan {
namespace {

// SHA-256 of the 189 texts joined by "\n" in UTF-8, taken from the classifier's source text.
constexpr const char* kLandUseChecksum = "e232ecfbc9eb8c9fd699afb7f83c6e5bd222d69f3f6ed512f61547abfa7d4cec";

// The line break goes between texts only, with none after the last, and toHex gives lowercase
// digits as in the constant.
QByteArray checksum(const QStringList& texts) {
    return QCryptographicHash::hash(texts.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex();
}

TEST(LandUseTexts, HoldTheClassifierInItsOrder) {
    const QStringList& texts = landUseTexts();
    ASSERT_EQ(texts.size(), 189);
    EXPECT_EQ(checksum(texts), kLandUseChecksum);
    EXPECT_EQ(texts.first(),
              QStringLiteral("Для размещения объектов сельскохозяйственного назначения и сельскохозяйственных угодий;"));
    EXPECT_EQ(texts.last(), QStringLiteral("Земли запаса (неиспользуемые);"));
    // Two entries share one text, so only the index tells them apart.
    EXPECT_EQ(texts.at(39), texts.at(66));
    EXPECT_EQ(texts.at(12), QStringLiteral("Для научно-исследовательских целей"));  // no closing ";"
}

TEST(LandUseMenu, LoadBuildsOneItemPerTextReportingItsIndex) {
    testing::ShellFixture fixture;
    MainWindow& window = fixture.load();
    QMenu* menu = window.landUseMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("ОУВидИспользования03"));
    EXPECT_EQ(menu->title(), QStringLiteral("ОУВидИспользования"));

    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 189);
    QStringList shown;
    for (int i = 0; i < items.size(); ++i) {
        shown.append(items.at(i)->text());
        EXPECT_EQ(items.at(i)->data().toInt(), i);
    }
    EXPECT_EQ(checksum(shown), kLandUseChecksum);

    // A second load does not add items.
    window.load();
    EXPECT_EQ(menu->actions().size(), 189);

    // Choosing an item reports the field that opened the menu and the item's index.
    QList<std::pair<int, int>> chosen;
    QObject::connect(&window, &MainWindow::landUseItemChosen,
                     [&](int element, int index) { chosen.append({element, index}); });
    window.showLandUseMenu(4012, QPoint(10, 10));
    // Item 66 repeats the text of item 39, so a lookup by text that took the first match would
    // report 39 here.
    items.at(66)->trigger();
    menu->hide();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first(), std::make_pair(4012, 66));
}

}  // namespace
}  // namespace veredan
