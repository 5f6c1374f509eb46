#include <gtest/gtest.h>

#include <QDate>

#include "document/pages_fixture.h"
#include "import/cadastral/import_lookups.h"
#include "import/cadastral/pages_import_host.h"
#include "platform/grid_model.h"

namespace veredan::testing {
namespace {

struct SectionDataTest : ::testing::Test {
    PagesFixture fixture;
    RecordingStatusSink status;
    PagesImportHost host{*fixture.pages, status};

    bool hasData(const QString& caption, const QString& key) { return SectionCopyHasData(host, caption, key); }
};

TEST_F(SectionDataTest, NewDocumentHoldsNoDataInAnyTextSection) {
    for (const char* key : {"Титульный", "Чертеж", "Участок", "ОКС", "Разделение"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(hasData(QString::fromUtf8(key), QString::fromUtf8(key)));
    }
}

TEST_F(SectionDataTest, LoneCheckBoxIsNoDataButADateOtherThanTodayIs) {
    const int box = fixture.field(QStringLiteral("МПАвтоПечать"));
    const bool settingsHadData = hasData(QStringLiteral("Настройки"), QStringLiteral("Настройки"));
    ASSERT_TRUE(fixture.pages->setFieldChecked(box, true));
    EXPECT_EQ(hasData(QStringLiteral("Настройки"), QStringLiteral("Настройки")), settingsHadData);

    const int date = fixture.field(QStringLiteral("ТЛДатаПредставления"));
    ASSERT_TRUE(fixture.pages->setFieldDate(date, QDate::currentDate()));
    EXPECT_FALSE(hasData(QStringLiteral("Титульный"), QStringLiteral("Титульный")));
    ASSERT_TRUE(fixture.pages->setFieldDate(date, QDate::currentDate().addDays(-1)));
    EXPECT_TRUE(hasData(QStringLiteral("Титульный"), QStringLiteral("Титульный")));
}

TEST_F(SectionDataTest, FilledTextAndTableCount) {
    const int text = fixture.field(QStringLiteral("ЧДатаРазработкиГрП"));
    ASSERT_TRUE(fixture.pages->setFieldText(text, QStringLiteral("05.03.2024")));
    EXPECT_TRUE(hasData(QStringLiteral("Чертеж"), QStringLiteral("Чертеж")));
    ASSERT_TRUE(fixture.pages->setFieldText(text, QString()));
    EXPECT_FALSE(hasData(QStringLiteral("Чертеж"), QStringLiteral("Чертеж")));

    GridModel* points = fixture.pages->grid(fixture.field(QStringLiteral("ЧТочки")));
    ASSERT_NE(points, nullptr);
    ASSERT_TRUE(points->setTextMatrix(1, 3, QStringLiteral("512.30")));
    EXPECT_TRUE(hasData(QStringLiteral("Чертеж"), QStringLiteral("Чертеж")));
}

TEST_F(SectionDataTest, CopyComesFromTheCaptionDigits) {
    const int text = fixture.field(QStringLiteral("ЧДатаРазработкиГрП"));
    ASSERT_TRUE(fixture.pages->setFieldText(text, QStringLiteral("05.03.2024")));
    // Copy 2 has no controls: nothing there holds data.
    EXPECT_FALSE(hasData(QStringLiteral("Чертеж (2)"), QStringLiteral("Чертеж")));
    EXPECT_FALSE(hasData(QStringLiteral("Чертеж (99999999999)"), QStringLiteral("Чертеж")));
    // Another kind's key finds none of this copy's fields.
    EXPECT_FALSE(hasData(QStringLiteral("Чертеж"), QStringLiteral("Участок")));
}

}  // namespace
}  // namespace veredan::testing
