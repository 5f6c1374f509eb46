#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabBar>

#include "document/pages_fixture.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// Leaves a picture of every page of a new document for a reviewer.
TEST(PageScreens, EveryPageOfANewDocumentIsDrawn) {
    PagesFixture f;
    for (int tab = 0; tab < f.tabCount(); ++tab) {
        f.pages->selectTab(tab);
        // Every caption and note shown has room for all its lines.
        for (QLabel* label : f.pages->fieldFrame()->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_LE(label->heightForWidth(label->width()), label->height());
            EXPECT_LE(label->geometry().bottom(), f.pages->fieldFrame()->height());
        }
        const QPixmap picture = f.pages->grab();
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(artifactPath(QStringLiteral("page_%1.png").arg(tab + 1))));
    }
    // The information panel with the hint of the field that has the focus.
    f.pages->setInfoPanelShown(true);
    f.pages->selectTab(3);
    f.pages->activateWindow();
    f.pages->control(f.field(QStringLiteral("ИНФОснВидыРазрИспЗУ")), kElementMain)->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(f.pages->infoText()->toPlainText().startsWith(QStringLiteral("Основные виды")));
    EXPECT_TRUE(f.pages->grab().save(artifactPath(QStringLiteral("page_4_hints.png"))));
}

}  // namespace
}  // namespace veredan::testing
