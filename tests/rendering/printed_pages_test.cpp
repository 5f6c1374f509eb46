#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "output/printing/document_join.h"
#include "output/printing/section_document_filler.h"
#include "output/printing/section_workbook_filler.h"
#include "output/templates/print_templates.h"
#include "platform/office/office_converter.h"
#include "platform/office/office_package.h"
#include "platform/xml_document.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

// A box on a PDF page, in points from the page's top left corner.
struct Box {
    double left = 0, top = 0, width = 0, height = 0;
    // Whether the two boxes share more than a hair of area.
    bool overlaps(const Box& other) const {
        constexpr double hair = 0.5;
        return left + hair < other.left + other.width && other.left + hair < left + width &&
               top + hair < other.top + other.height && other.top + hair < top + height;
    }
};

struct TextLine {
    Box box;
    QString text;
};

struct RenderedPage {
    double width = 0, height = 0;  // points
    std::vector<Box> images;
    std::vector<TextLine> lines;
};

// The pages of a PDF as poppler lays them out: page sizes, the boxes of the
// pictures and of the text lines (pdftohtml's XML at zoom 1, in points).
std::vector<RenderedPage> renderedPages(const QString& pdf) {
    QTemporaryDir work;
    QProcess process;
    process.setWorkingDirectory(work.path());
    process.start(QStringLiteral("pdftohtml"), {"-xml", "-zoom", "1", "-q", "-nodrm", pdf, "pages"});
    EXPECT_TRUE(process.waitForFinished(60000));
    XmlDocument document;
    EXPECT_TRUE(document.loadFile(work.filePath("pages.xml")).ok());
    std::vector<RenderedPage> pages;
    const auto box = [](pugi::xml_node node) {
        return Box{node.attribute("left").as_double(), node.attribute("top").as_double(),
                   node.attribute("width").as_double(), node.attribute("height").as_double()};
    };
    for (pugi::xml_node page : document.rootElement().raw().children("page")) {
        RenderedPage rendered{page.attribute("width").as_double(), page.attribute("height").as_double(), {}, {}};
        for (pugi::xml_node image : page.children("image")) rendered.images.push_back(box(image));
        for (pugi::xml_node text : page.children("text")) {
            rendered.lines.push_back({box(text), XmlNode(text).text()});
        }
        pages.push_back(rendered);
    }
    return pages;
}

// A picture twice as wide as high that a reader of the page would notice.
FramePicture widePicture() {
    QImage image(1000, 500, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 12));
    painter.drawLine(0, 0, 1000, 500);
    painter.drawLine(0, 500, 1000, 0);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return FramePicture{bytes, QStringLiteral("png"), 1000, 500};
}

// The drawing section as a plan holds it: its captions, values and points.
SectionContent drawingContent() {
    SectionContent content;
    content.values.insert(QStringLiteral("ЧМасштаб"), QStringLiteral("500"));
    content.values.insert(QStringLiteral("ЧНаимОрг"), QStringLiteral("ООО «Межевик»"));
    content.values.insert(QStringLiteral("ЧДатаРазработкиГрП"), QStringLiteral("12.05.2026"));
    std::vector<QStringList> points;
    for (int i = 1; i <= 6; ++i) {
        points.push_back({QString::number(i), QStringLiteral("ЗУ1"), QStringLiteral("н%1").arg(i),
                          QStringLiteral("54321%1.12").arg(i), QStringLiteral("12345%1.89").arg(i)});
    }
    content.tables.insert(QStringLiteral("ЧТочки"), points);
    return content;
}

class PrintedPages : public ::testing::Test {
protected:
    void SetUp() override {
        if (LibreOfficeConverter::findSoffice().isEmpty()) GTEST_SKIP() << "soffice is not installed";
        if (QStandardPaths::findExecutable(QStringLiteral("pdftohtml")).isEmpty()) {
            GTEST_SKIP() << "pdftohtml (poppler-utils) is not installed";
        }
    }

    OfficePackage shippedTemplate(const QString& file) {
        OfficePackage package;
        QString error;
        EXPECT_TRUE(package.openFile(QStringLiteral(VEREDAN_SHIPPED_DIR) + "/" + templatesFolderName() + "/" + file,
                                     &error))
            << error.toStdString();
        return package;
    }

    QString written(const QString& name, const FilledDocument& filled) {
        EXPECT_TRUE(filled.error.isEmpty()) << filled.error.toStdString();
        EXPECT_TRUE(filled.pictureProblem.isEmpty()) << filled.pictureProblem.toStdString();
        const QString path = dir.filePath(name);
        testing::writeBytes(path, filled.bytes);
        return path;
    }

    // The document as LibreOffice prints it, kept among the test artifacts.
    std::vector<RenderedPage> printed(const QString& path, OfficeSuiteProgram program) {
        const OfficeConversion pdf = converter.convert(path, QStringLiteral("pdf"), program);
        EXPECT_TRUE(pdf.bytes) << pdf.error.toStdString();
        if (!pdf.bytes) return {};
        const QString pdfPath = testing::artifactPath(QFileInfo(path).completeBaseName() + ".pdf");
        testing::writeBytes(pdfPath, *pdf.bytes);
        return renderedPages(pdfPath);
    }

    // The page with the picture: its paper, the picture's size with its
    // proportions kept, and no text line of the section under or over it.
    void expectPictureInItsPlace(const std::vector<RenderedPage>& pages, double paperWidth, double paperHeight,
                                 double pictureWidth) {
        const RenderedPage* withPicture = nullptr;
        for (const RenderedPage& page : pages) {
            for (const Box& image : page.images) {
                if (image.width > 100) withPicture = &page;
            }
        }
        ASSERT_NE(withPicture, nullptr) << "no page shows the picture";
        EXPECT_NEAR(withPicture->width, paperWidth, 2);
        EXPECT_NEAR(withPicture->height, paperHeight, 2);
        ASSERT_EQ(withPicture->images.size(), 1u);
        const Box picture = withPicture->images.front();
        EXPECT_NEAR(picture.width, pictureWidth, pictureWidth * 0.01);
        EXPECT_NEAR(picture.width / picture.height, 2.0, 0.03);
        EXPECT_LE(picture.left + picture.width, withPicture->width);
        EXPECT_LE(picture.top + picture.height, withPicture->height);
        for (const TextLine& line : withPicture->lines) {
            EXPECT_FALSE(picture.overlaps(line.box)) << "the picture covers \"" << line.text.toStdString() << "\"";
        }
        bool tablePrinted = false;
        for (const RenderedPage& page : pages) {
            for (const TextLine& line : page.lines) tablePrinted |= line.text.contains(QStringLiteral("54321"));
        }
        EXPECT_TRUE(tablePrinted) << "the points table is not on the pages";
    }

    QTemporaryDir dir;
    // A busy machine may take minutes to start LibreOffice afresh.
    LibreOfficeConverter converter{240000};
};

constexpr double kPointsPerMm = 72 / 25.4;

TEST_F(PrintedPages, WordDrawingShowsThePictureInTheFrameOnA4) {
    const QString path = written(QStringLiteral("План Чертеж Word.doc"),
                                 fillSectionDocument(shippedTemplate("Чертеж.dot"), drawingContent(), widePicture()));
    expectPictureInItsPlace(printed(path, OfficeSuiteProgram::Writer), 210 * kPointsPerMm, 297 * kPointsPerMm,
                            180 * kPointsPerMm);
}

TEST_F(PrintedPages, ExcelDrawingShowsThePictureInTheFrameOnA2Landscape) {
    const QString path = written(QStringLiteral("План Чертеж Excel.xlsx"),
                                 fillSectionWorkbook(shippedTemplate("ЧертежА2.xlt"), drawingContent(), widePicture()));
    // The 520 x 380 mm frame takes a 2:1 picture at its full width.
    expectPictureInItsPlace(printed(path, OfficeSuiteProgram::Calc), 594 * kPointsPerMm, 420 * kPointsPerMm,
                            520 * kPointsPerMm);
}

TEST_F(PrintedPages, WriterDrawingKeepsThePictureInAJoinedDocument) {
    SectionContent title;
    title.values.insert(QStringLiteral("ТЛНомер"), QStringLiteral("RU 12345"));
    const QString first = written(QStringLiteral("План Титульный.odt"),
                                  fillSectionDocument(shippedTemplate("Титульный.ott"), title, std::nullopt));
    const QString second = written(QStringLiteral("План Чертеж.odt"),
                                   fillSectionDocument(shippedTemplate("Чертеж.ott"), drawingContent(), widePicture()));
    const JoinedDocument joined = joinDocuments({first, second}, true, converter);
    ASSERT_TRUE(joined.error.isEmpty()) << joined.error.toStdString();
    const QString path = dir.filePath(QStringLiteral("План Writer.odt"));
    testing::writeBytes(path, joined.bytes);
    const std::vector<RenderedPage> pages = printed(path, OfficeSuiteProgram::Writer);
    expectPictureInItsPlace(pages, 210 * kPointsPerMm, 297 * kPointsPerMm, 180 * kPointsPerMm);
    ASSERT_FALSE(pages.empty());
    bool titleFirst = false;
    for (const TextLine& line : pages.front().lines) titleFirst |= line.text.contains(QStringLiteral("RU 12345"));
    EXPECT_TRUE(titleFirst);
}

}  // namespace
}  // namespace veredan
