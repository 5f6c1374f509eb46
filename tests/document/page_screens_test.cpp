#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>

#include <string>

#include "document/pages_fixture.h"
#include "platform/grid_view.h"
#include "support/temp_home.h"

namespace veredan::testing {
namespace {

// What a user sees of the page shown: every caption and note has room for all its lines, no two labels
// overlap, none lies over a table, and a click on the first cell or the header of column 1 reaches the table.
void expectPageReadable(const PagesFixture& f, const std::string& where) {
    SCOPED_TRACE(where);
    QWidget* frame = f.pages->fieldFrame();
    QList<QLabel*> shown;
    for (QLabel* label : frame->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        shown.append(label);
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->text().toStdString();
        EXPECT_LE(label->geometry().bottom(), frame->height()) << label->text().toStdString();
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << shown[i]->text().toStdString() << " | " << shown[j]->text().toStdString();
        }
    }
    for (GridView* grid : frame->findChildren<GridView*>()) {
        if (!grid->isVisible()) continue;
        for (const QLabel* label : shown)
            EXPECT_FALSE(label->geometry().intersects(grid->geometry())) << label->text().toStdString();
        const QHeaderView* header = grid->horizontalHeader();
        const QPoint headerPoint(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
        const QRect cell = grid->cellRect(1, 1);
        ASSERT_FALSE(cell.isEmpty());
        for (const QPoint& point : {header->mapTo(frame, headerPoint), grid->mapTo(frame, cell.center())}) {
            const QWidget* hit = frame->childAt(point);
            EXPECT_TRUE(hit == grid || grid->isAncestorOf(hit))
                << "click at " << point.x() << "," << point.y() << " reaches "
                << (hit ? hit->metaObject()->className() : "nothing");
        }
    }
}

// Leaves a picture of every page of a new document for a reviewer.
TEST(PageScreens, EveryPageOfANewDocumentIsDrawn) {
    PagesFixture f;
    for (int tab = 0; tab < f.tabCount(); ++tab) {
        f.pages->selectTab(tab);
        QScrollBar* scroll = f.pages->pageScrollBar();
        // Every position of the page, so rows below the first screen are looked at too.
        for (int position = scroll->maximum(); position >= 0; --position) {
            scroll->setValue(position);
            expectPageReadable(f, f.tabText(tab).toStdString() + " scrolled to " + std::to_string(position));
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
