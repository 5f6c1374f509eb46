#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <set>

#include "document/document_definition.h"
#include "output/printing/document_join.h"
#include "output/printing/section_document_filler.h"
#include "output/printing/section_workbook_filler.h"
#include "output/templates/print_templates.h"
#include "platform/office/office_converter.h"
#include "platform/office/office_package.h"
#include "platform/xml/xml_document.h"
#include "support/office_programs.h"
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
        VEREDAN_NEEDS_OFFICE_PROGRAMS(testing::OfficeProgram::LibreOffice, testing::OfficeProgram::PdfToHtml);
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

// ---- The catalogue of a large plan through every template and route ----

// A plan of 150 points in three parcels, two of them designated by their
// cadastral numbers; coordinates of 7 digits before the point and 2 after.
struct LargePlan {
    SectionContent content;
    struct Row {
        QString parcel, point, x, y;
    };
    std::vector<Row> rows;
};

LargePlan largePlan() {
    LargePlan plan;
    plan.content.values.insert(QStringLiteral("ЧМасштаб"), QStringLiteral("500"));
    plan.content.values.insert(QStringLiteral("ЧНаимОрг"), QStringLiteral("ООО «Межевик»"));
    plan.content.values.insert(QStringLiteral("ЧДатаРазработкиГрП"), QStringLiteral("12.03.2026"));
    const QString parcels[] = {QStringLiteral("50:20:0010203:15"), QStringLiteral("50:20:0010203:16"),
                               QStringLiteral("ЗУ1")};
    std::vector<QStringList> table;
    for (int i = 1; i <= 150; ++i) {
        const LargePlan::Row row{parcels[(i - 1) / 50], QStringLiteral("н%1").arg(i),
                                 QStringLiteral("2205%1.%2").arg(500 + i).arg(i % 90 + 10),
                                 QStringLiteral("410%1.%2").arg(3000 + i).arg((i * 7) % 90 + 10)};
        plan.rows.push_back(row);
        table.push_back({QString::number(i), row.parcel, row.point, row.x, row.y});
    }
    plan.content.tables.insert(QStringLiteral("ЧТочки"), table);
    return plan;
}

// A text line of a page with the page it is on.
struct PlacedLine {
    int page = 0;
    const TextLine* line = nullptr;
};

bool hasWord(const QString& text, const QString& word) {
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).contains(word);
}

// The lines holding the text whole (a word of its own for a short one).
std::vector<PlacedLine> linesWith(const std::vector<RenderedPage>& pages, const QString& text, bool word = false) {
    std::vector<PlacedLine> found;
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const TextLine& line : pages[p].lines) {
            if (word ? hasWord(line.text, text) : line.text.contains(text)) found.push_back({int(p), &line});
        }
    }
    return found;
}

struct PrintedRoute {
    QString name;      // of the document, also its artifact's
    double width = 0;  // the template's paper, points
    double height = 0;
    bool picture = true;
};

class PrintedCatalogueIntegration : public PrintedPages {
protected:
    // Every row of the catalogue is printed whole on one page, in one line
    // per cell, under a header on the same page; nothing prints under the
    // picture; the pages have the template's paper.
    void expectCatalogue(const PrintedRoute& route, const std::vector<RenderedPage>& pages) {
        SCOPED_TRACE(route.name.toStdString());
        ASSERT_FALSE(pages.empty());
        for (const RenderedPage& page : pages) {
            EXPECT_NEAR(page.width, route.width, 2);
            EXPECT_NEAR(page.height, route.height, 2);
        }
        std::set<int> catalogue;  // the pages with catalogue rows
        int checked = 0;
        for (const LargePlan::Row& row : plan.rows) {
            const std::vector<PlacedLine> xs = linesWith(pages, row.x);
            ASSERT_EQ(xs.size(), 1u) << "X " << row.x.toStdString() << " is split or missing";
            const PlacedLine x = xs.front();
            catalogue.insert(x.page);
            // The row's other cells stand on the same page, level with X.
            const auto level = [&](const QString& text, bool word) {
                for (const PlacedLine& other : linesWith(pages, text, word)) {
                    if (other.page == x.page && std::abs(other.line->box.top - x.line->box.top) < 4) return true;
                }
                return false;
            };
            EXPECT_TRUE(level(row.y, false)) << "Y " << row.y.toStdString() << " is split or on another page";
            EXPECT_TRUE(level(row.point, true)) << row.point.toStdString() << " is split or on another page";
            EXPECT_TRUE(level(row.parcel, false)) << row.parcel.toStdString() << " of " << row.point.toStdString()
                                                  << " is split or on another page";
            // The header stands above the row on its page.
            bool header = false;
            for (const PlacedLine& caption : linesWith(pages, QStringLiteral("X, м"))) {
                header |= caption.page == x.page && caption.line->box.top < x.line->box.top;
            }
            EXPECT_TRUE(header) << "no header above " << row.point.toStdString() << " on page " << x.page + 1;
            ++checked;
        }
        EXPECT_EQ(checked, 150);
        EXPECT_GE(catalogue.size(), 2u) << "the catalogue should run over pages";
        // The drawing's screen-only columns are not printed.
        for (const char* screenOnly : {"Тип точки", "Цвет точки", "Тип линии", "Курсив", "Подчеркивание"}) {
            EXPECT_TRUE(linesWith(pages, QString::fromUtf8(screenOnly)).empty()) << screenOnly;
        }
        // No text under or over the picture.
        bool picture = false;
        for (const RenderedPage& page : pages) {
            for (const Box& image : page.images) {
                if (image.width < 100) continue;
                picture = true;
                for (const TextLine& line : page.lines) {
                    EXPECT_FALSE(image.overlaps(line.box)) << "the picture covers \"" << line.text.toStdString() << "\"";
                }
            }
        }
        EXPECT_EQ(picture, route.picture);
    }

    // Page 1 of a document without its picture: the heading whole above the
    // template's frame, which is drawn as a border without a fill.
    void expectEmptyFrame(const QString& pdf, const std::vector<RenderedPage>& pages) {
        SCOPED_TRACE(pdf.toStdString());
        ASSERT_FALSE(pages.empty());
        const std::vector<RenderedPage> first{pages.front()};
        std::vector<PlacedLine> frame;  // the frame's own caption
        for (const PlacedLine& line : linesWith(first, QStringLiteral("Чертеж"), true)) {
            if (line.line->text.trimmed() == QStringLiteral("Чертеж")) frame.push_back(line);
        }
        ASSERT_EQ(frame.size(), 1u);
        const std::vector<PlacedLine> heading = linesWith(first, QStringLiteral("регулирования"));
        ASSERT_EQ(heading.size(), 1u) << "the heading lost its end";
        EXPECT_LT(heading.front().line->box.top, frame.front().line->box.top);
        QTemporaryDir work;
        QProcess process;
        process.start(QStringLiteral("pdftoppm"), {"-r", "50", "-f", "1", "-l", "1", "-png", pdf, work.filePath("p")});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QStringList images = QDir(work.path()).entryList({"p*.png"});
        ASSERT_EQ(images.size(), 1);
        const QImage page(work.filePath(images.front()));
        // The middle of the frame (18 x 20 cm under the frame's caption) is white.
        const double scale = page.width() / pages.front().width;
        const int x = int(page.width() / 2);
        const int y = int((frame.front().line->box.top + 10 * kPointsPerMm * 10) * scale);
        EXPECT_EQ(page.pixelColor(x, y), QColor(Qt::white)) << "the frame is filled";
        // Its border is drawn in black, as the template draws it.
        int left = 0;
        while (left < x && page.pixelColor(left, y) == QColor(Qt::white)) ++left;
        ASSERT_LT(left, x) << "the frame has no border";
        const QColor border = page.pixelColor(left, y);
        EXPECT_LT(std::abs(border.red() - border.blue()), 30) << "the border is " << border.name().toStdString();
    }

    LargePlan plan = largePlan();
};

// One plan through every shipped template and route, converted in one start
// of LibreOffice and read back from the PDFs.
TEST_F(PrintedCatalogueIntegration, LargeCatalogueCarriesOverPagesInEveryRoute) {
    VEREDAN_NEEDS_OFFICE_PROGRAMS(testing::OfficeProgram::PdfToPpm);
    SectionContent title;
    title.values.insert(QStringLiteral("ТЛНомер"), QStringLiteral("RU 12345"));
    const FramePicture picture = widePicture();
    const QString wordTitle =
        written("Титульный.doc", fillSectionDocument(shippedTemplate("Титульный.dot"), title, std::nullopt));
    const QString writerTitle =
        written("Титульный.odt", fillSectionDocument(shippedTemplate("Титульный.ott"), title, std::nullopt));
    const QString word = written("Каталог Word.doc", fillSectionDocument(shippedTemplate("Чертеж.dot"), plan.content, picture));
    const QString writer =
        written("Каталог Writer.odt", fillSectionDocument(shippedTemplate("Чертеж.ott"), plan.content, picture));
    const QString a2 =
        written("Каталог ЧертежА2.xlsx", fillSectionWorkbook(shippedTemplate("ЧертежА2.xlt"), plan.content, picture));
    const QString a1 =
        written("Каталог ЧертежА1.xlsx", fillSectionWorkbook(shippedTemplate("ЧертежА1.xlt"), plan.content, picture));
    const QString wordBare =
        written("Без рисунка Word.doc", fillSectionDocument(shippedTemplate("Чертеж.dot"), plan.content, std::nullopt));
    const QString writerBare =
        written("Без рисунка Writer.odt", fillSectionDocument(shippedTemplate("Чертеж.ott"), plan.content, std::nullopt));
    // The size tables of the parcel's section have ten narrow columns.
    const QString parcelWord =
        written("Участок Word.doc", fillSectionDocument(shippedTemplate("Участок.dot"), SectionContent{}, std::nullopt));
    const QString parcelWriter =
        written("Участок Writer.odt", fillSectionDocument(shippedTemplate("Участок.ott"), SectionContent{}, std::nullopt));
    QStringList documents{word, writer, a2, a1, wordBare, writerBare};
    for (const bool odf : {false, true}) {
        const JoinedDocument joined = joinDocuments(odf ? QStringList{writerTitle, writer} : QStringList{wordTitle, word},
                                                    odf, converter);
        ASSERT_TRUE(joined.error.isEmpty()) << joined.error.toStdString();
        documents << dir.filePath(odf ? "Соединенный Writer.odt" : "Соединенный Word.doc");
        testing::writeBytes(documents.back(), joined.bytes);
    }

    documents << parcelWord << parcelWriter;
    std::vector<OfficeFileJob> jobs;
    for (const QString& document : documents) {
        jobs.push_back({document, testing::artifactPath(QFileInfo(document).completeBaseName() + ".pdf")});
    }
    const OfficeFilesConversion pdfs = converter.convertFiles(jobs, QStringLiteral("pdf"), OfficeSuiteProgram::Writer);
    ASSERT_TRUE(pdfs.error.isEmpty()) << pdfs.error.toStdString();
    ASSERT_EQ(pdfs.written.size(), jobs.size());

    const double a4w = 210 * kPointsPerMm, a4h = 297 * kPointsPerMm;
    const PrintedRoute routes[] = {
        {"Каталог Word", a4w, a4h, true},
        {"Каталог Writer", a4w, a4h, true},
        {"Каталог ЧертежА2", 594 * kPointsPerMm, 420 * kPointsPerMm, true},
        {"Каталог ЧертежА1", 841 * kPointsPerMm, 594 * kPointsPerMm, true},
        {"Без рисунка Word", a4w, a4h, false},
        {"Без рисунка Writer", a4w, a4h, false},
        {"Соединенный Word", a4w, a4h, true},
        {"Соединенный Writer", a4w, a4h, true},
    };
    for (size_t i = 0; i < std::size(routes); ++i) {
        const std::vector<RenderedPage> pages = renderedPages(jobs[i].target);
        expectCatalogue(routes[i], pages);
        if (!routes[i].picture) expectEmptyFrame(jobs[i].target, pages);
    }
    // No word of a column caption breaks: every caption's words print whole.
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    for (size_t i = std::size(routes); i < jobs.size(); ++i) {
        SCOPED_TRACE(jobs[i].target.toStdString());
        const std::vector<RenderedPage> pages = renderedPages(jobs[i].target);
        int words = 0;
        for (const QString table : {"РазмОбКапСтр", "РазмОбКапСтрНР"}) {
            for (const int column : printedColumnsOf(definition, table)) {
                for (const QString& word : definition.sColumnCaptions[column].split(' ', Qt::SkipEmptyParts)) {
                    EXPECT_FALSE(linesWith(pages, word, true).empty()) << "\"" << word.toStdString() << "\" breaks";
                    ++words;
                }
            }
        }
        EXPECT_GT(words, 40);
    }
}

}  // namespace
}  // namespace veredan
