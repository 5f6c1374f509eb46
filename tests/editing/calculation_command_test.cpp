/*
 * Runs the calculation command against a host kept in maps, and checks what it writes, asks and
 * reports. The command reads the host's current element, finds the field's key and branches on it;
 * results come back as field texts, table rows, a status line and a title refresh. A test sets the
 * current element and the texts or grids first, queues the answers in the order the questions will
 * come, then calls RunCalculation. The host stores a text without marking the document, so a
 * modified flag shows that the command itself asked for it. The last test also calls the search
 * for the classifier database directly.
 */
#include "editing/calculation/calculation_command.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "platform/grid_model.h"
#include "support/scripted_prompts.h"

namespace veredan {
namespace {
using testing::ScriptedPrompts;

// A document of a few fields in copy 1: each key has an element, texts and
// grids are held by element.
class FakeHost final : public CalculationHost {
public:
    // Elements are numbered from 1 in the order of this list. The right side of the assignment is
    // evaluated before operator[] inserts the key, so the first key sees an empty map and gets 1.
    FakeHost() {
        for (const char* key : {"ТЛНомер", "ОснНомерЗемУч", "ОснПлощадьЗемУч", "ОснПлощадьЗемУчВГа", "ЧТочки",
                                "РазмОбКапСтр", "ИНФОснВидыРазрИспЗУ", "ЧМасштаб", "ПутьККладр", "КСАкт", "ЧЛинии"}) {
            elements[QString::fromUtf8(key)] = static_cast<int>(elements.size()) + 1;
        }
    }
    // Throws for a key missing from the constructor's list, so a misspelt key stops the test
    // instead of adding an element.
    int element(const char* key) const { return elements.at(QString::fromUtf8(key)); }
    // Making a grid for the same key again destroys the earlier one, and references to it with it.
    GridModel& makeGrid(const char* key, int rows, int cols) {
        auto& grid = grids[element(key)];
        grid = std::make_unique<GridModel>(rows, cols);
        return *grid;
    }

    int currentElement() const override { return current; }
    // Copies are set apart by steps of 1000, so the remainder leads back to the base element: 1003
    // is looked up as 3. An element without a key, such as the initial -1, gives an empty key.
    QString fieldKey(int e) const override {
        for (const auto& [key, value] : elements)
            if (value == e % 1000) return key;
        return {};
    }
    // An unknown key gives -1 whatever the copy base, so callers can tell it from an element of
    // another copy.
    int elementOf(const QString& key, int copyBase) const override {
        const auto it = elements.find(key);
        return it == elements.end() ? -1 : it->second + copyBase;
    }
    QString fieldText(int e) const override {
        const auto it = texts.find(e);
        return it == texts.end() ? QString() : it->second;
    }
    void setFieldText(int e, const QString& text) override { texts[e] = text; }
    // A null grid means the table was not made in this test; lookup does not create one.
    GridModel* grid(int e) override {
        const auto it = grids.find(e);
        return it == grids.end() ? nullptr : it->second.get();
    }
    // Leaves the header and one blank data row, not an empty grid. Column 0 keeps its text, and
    // the grid must have been made before.
    void clearTable(int e) override { grids[e]->setRows(2); for (int c = 1; c < grids[e]->cols(); ++c) grids[e]->setTextMatrix(1, c, {}); }
    void setStatus(const QString& text) override { status = text; }
    bool modified() const override { return isModified; }
    void markModified() override { isModified = true; }
    void refreshTitle() override { ++titleRefreshes; }
    void showLandUseMenu(int e) override { landUseElement = e; }
    DrawingScaleService* drawingScale() override { return scale; }
    void keepPlotFigures(std::vector<PlotFigure> kept) override { figures = std::move(kept); }
    QString programFilesFolder() const override { return programFiles; }
    QString documentsFolder() const override { return documents; }
    QString programFolder() const override { return program; }

    std::map<QString, int> elements;
    std::map<int, QString> texts;
    std::map<int, std::unique_ptr<GridModel>> grids;
    // -1 means that no field is current, which is the state the first refusal is tested in.
    int current = -1;
    QString status;
    bool isModified = false;
    int titleRefreshes = 0;
    int landUseElement = -1;
    // Null until a test supplies a service; the scale field then has nothing to ask.
    DrawingScaleService* scale = nullptr;
    std::vector<PlotFigure> figures;
    QString programFiles, documents, program;
};

// Two refusals with different endings: without a current field the status says so and the title is
// left alone, while a field that has no calculation refreshes the title, but just when the
// document was already modified.
TEST(CalculationCommand, RefusesOutsideTheFieldsAndFallsBackOnOthers) {
    FakeHost host;
    ScriptedPrompts prompts;
    prompts.then(Answer::Ok);
    RunCalculation(host, prompts);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Сначала выберите показатель для расчета."));
    EXPECT_EQ(host.status, QStringLiteral("Расчет не выполнен."));
    EXPECT_EQ(host.titleRefreshes, 0);

    // A new host and new prompts for either value, so the counts start from zero.
    for (const bool modified : {false, true}) {
        FakeHost other;
        ScriptedPrompts answers;
        answers.then(Answer::Ok);
        other.current = other.element("ТЛНомер");
        other.isModified = modified;
        RunCalculation(other, answers);
        ASSERT_EQ(answers.messages().size(), 1u);
        EXPECT_EQ(answers.messages()[0].text, QStringLiteral("К сожалению, расчет для данного реквизита не предусмотрен."));
        EXPECT_EQ(other.titleRefreshes, modified ? 1 : 0);
    }
}

TEST(CalculationCommand, TitleHectaresTakeTheDrawingArea) {
    struct Case {
        const char* drawing;
        const char* typed;
        const char* expected;
        const char* status;
    };
    // The unit is added to a number but not to a dash, which is copied as it is. With no area in
    // the drawing field the calculation fails and the typed text stays.
    for (const Case& c : {Case{"0.12", "", "0.12 га", "Расчет успешно выполнен."},
                          Case{"-", "", "-", "Расчет успешно выполнен."},
                          Case{"", "5 га", "5 га", "Расчет не выполнен."}}) {
        SCOPED_TRACE(c.drawing);
        FakeHost host;
        ScriptedPrompts prompts;
        host.current = host.element("ОснПлощадьЗемУч");
        host.texts[host.element("ОснПлощадьЗемУчВГа")] = QString::fromUtf8(c.drawing);
        host.texts[host.current] = QString::fromUtf8(c.typed);
        RunCalculation(host, prompts);
        EXPECT_EQ(host.texts[host.current], QString::fromUtf8(c.expected));
        EXPECT_EQ(host.status, QString::fromUtf8(c.status));
    }
}

// The points table holding one closed square of one hectare, rows 1 to 5.
GridModel& hectareSquare(FakeHost& host) {
    // Six rows are the header and five vertices; the fifth repeats the first to close the contour.
    // 100 m by 100 m is 10000 square metres, so 1.00 in hectares.
    GridModel& points = host.makeGrid("ЧТочки", 6, 5);
    const char* xy[][2] = {{"0", "0"}, {"100", "0"}, {"100", "100"}, {"0", "100"}, {"0", "0"}};
    for (int row = 1; row <= 5; ++row) {
        // The same value in column 1 keeps the five rows together as one contour.
        points.setTextMatrix(row, 1, QStringLiteral("1"));
        points.setTextMatrix(row, 3, QString::fromLatin1(xy[row - 1][0]));
        points.setTextMatrix(row, 4, QString::fromLatin1(xy[row - 1][1]));
    }
    return points;
}

TEST(CalculationCommand, PlotAreaFromThePointsTableAsksBeforeRecalculating) {
    struct Case {
        const char* before;
        std::optional<Answer> answer;
        const char* after;
    };
    // An empty field is calculated without a question, so no answer is queued for it. A field with
    // a value asks first, and No has to leave the value, the kept figures and the title as they
    // were.
    for (const Case& c : {Case{"", std::nullopt, "1.00"}, Case{"0.50", Answer::Yes, "1.00"},
                          Case{"0.50", Answer::No, "0.50"}}) {
        SCOPED_TRACE(c.before);
        FakeHost host;
        ScriptedPrompts prompts;
        if (c.answer) prompts.then(*c.answer);
        hectareSquare(host);
        host.current = host.element("ОснПлощадьЗемУчВГа");
        host.texts[host.current] = QString::fromLatin1(c.before);
        RunCalculation(host, prompts);
        EXPECT_EQ(host.texts[host.current], QString::fromLatin1(c.after));
        // An empty optional differs from No, so the case without a question counts as run, like
        // Yes.
        const bool ran = c.answer != Answer::No;
        EXPECT_EQ(host.figures.size(), ran ? 1u : 0u);
        EXPECT_EQ(host.titleRefreshes, ran ? 1 : 0);
        if (ran) {
            EXPECT_EQ(host.status, QStringLiteral("Площадь рассчитана: 1.00"));
        }
    }
}

TEST(CalculationCommand, PlotAreaIsNotWrittenWhileAVertexLacksAReadableCoordinate) {
    for (const char* x : {"1e5", "", "654з18,22", "12345678901"}) {
        SCOPED_TRACE(x);
        FakeHost host;
        ScriptedPrompts prompts;
        // Two questions in this order: whether to recalculate the filled field, then the message
        // that names the bad row.
        prompts.then(Answer::Yes).then(Answer::Ok);
        GridModel& points = hectareSquare(host);
        // Spoils the X of the third vertex. The header is row 0, so the grid row and the number in
        // the message are both 3.
        points.setTextMatrix(3, 3, QString::fromUtf8(x));
        host.current = host.element("ОснПлощадьЗемУчВГа");
        host.texts[host.current] = QStringLiteral("0.50");
        RunCalculation(host, prompts);
        const QString named =
            QStringLiteral("Площадь не рассчитана: координата пуста или не является числом (строка 3).");
        EXPECT_EQ(host.texts[host.current], QStringLiteral("0.50"));
        EXPECT_EQ(host.status, named);
        ASSERT_EQ(prompts.messages().size(), 2u);
        EXPECT_EQ(prompts.messages()[1].text, named);
        // The refusal comes after the user has agreed to recalculate, and still must not mark the
        // document.
        EXPECT_FALSE(host.isModified);
        EXPECT_TRUE(prompts.allAnswered());
    }
}

TEST(CalculationCommand, CapitalObjectRowTakesNumberAndArea) {
    struct Case {
        const char* name;
        bool filled;
        bool lastRowFilled;
        std::optional<Answer> answer;
        int rowsAfter;  // -1: cancelled, table as it was
    };
    // A blank last row is filled and no row is added: the empty table stays at 2 rows, and the one
    // with a blank row 2 at 3. No with a filled last row adds one, 2 to 3. Yes clears the table
    // and writes into the one row left. A table without content asks nothing.
    for (const Case& c : {Case{"empty table", false, false, std::nullopt, 2}, Case{"No, last row filled", true, true, Answer::No, 3},
                          Case{"No, last row empty", true, false, Answer::No, 3}, Case{"Yes", true, true, Answer::Yes, 2},
                          Case{"Cancel", true, true, Answer::Cancel, -1}}) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        ScriptedPrompts prompts;
        if (c.answer) prompts.then(*c.answer);
        // Three rows just for the case where a blank row follows the filled one; the other cases
        // have a header and one data row.
        GridModel& table = host.makeGrid("РазмОбКапСтр", c.filled && !c.lastRowFilled ? 3 : 2, 8);
        if (c.filled) table.setTextMatrix(1, 1, QStringLiteral("старый"));
        const int rowsBefore = table.rows();
        host.texts[host.element("ОснНомерЗемУч")] = QStringLiteral("50:01:0000000:1");
        host.texts[host.element("ОснПлощадьЗемУч")] = QStringLiteral("0,12 га");
        host.current = host.element("РазмОбКапСтр");
        RunCalculation(host, prompts);
        // After Cancel there is no new row to read, so the checks below are skipped.
        if (c.rowsAfter < 0) {
            EXPECT_EQ(table.rows(), rowsBefore);
            EXPECT_EQ(host.titleRefreshes, 0);
            continue;
        }
        ASSERT_EQ(table.rows(), c.rowsAfter);
        const int last = table.rows() - 1;
        EXPECT_EQ(table.textMatrix(last, 1), QStringLiteral("50:01:0000000:1"));
        // The unit is cut off, "0,12 га" becoming 0,12; either decimal mark is accepted here.
        EXPECT_TRUE(table.textMatrix(last, 6) == QStringLiteral("0,12") || table.textMatrix(last, 6) == QStringLiteral("0.12"));
        EXPECT_EQ(host.status, QStringLiteral("Расчет успешно выполнен."));
    }
}

// An empty answer stands for a scale that could not be computed; asked shows which element the
// command passed on.
class FakeScale final : public DrawingScaleService {
public:
    std::optional<QString> computeDrawingScale(int element) override {
        asked = element;
        return answer;
    }
    int asked = -1;
    std::optional<QString> answer;
};

// One host goes through the fields in turn, so texts, flags and counts carry over. The order
// matters: the failing scale is tried before the successful one, while the document is still
// unmodified.
TEST(CalculationCommand, OtherFieldsReachTheirTools) {
    FakeHost host;
    ScriptedPrompts prompts;
    host.current = host.element("ИНФОснВидыРазрИспЗУ");
    RunCalculation(host, prompts);
    EXPECT_EQ(host.landUseElement, host.current);

    // Without a service the command reports the failure in the status and asks nothing, so no
    // answer is queued.
    host.current = host.element("ЧМасштаб");
    RunCalculation(host, prompts);
    EXPECT_EQ(host.status, QStringLiteral("Масштаб не был рассчитан."));
    FakeScale scale;
    host.scale = &scale;
    host.texts[host.current] = QStringLiteral("500");
    RunCalculation(host, prompts);
    EXPECT_EQ(scale.asked, host.current);
    EXPECT_EQ(host.texts[host.current], QStringLiteral("500")) << "a failed scale leaves the field";
    EXPECT_FALSE(host.isModified);
    scale.answer = QStringLiteral("1800");
    RunCalculation(host, prompts);
    EXPECT_EQ(host.texts[host.current], QStringLiteral("1800"));
    EXPECT_TRUE(host.isModified);
    // Earlier steps on this host may have refreshed the title too, hence at least one and not
    // exactly one.
    EXPECT_GE(host.titleRefreshes, 1);

    prompts.then(Answer::Ok);
    host.current = host.element("КСАкт");
    RunCalculation(host, prompts);
    EXPECT_EQ(host.status, QStringLiteral("Готово."));
    EXPECT_EQ(prompts.messages().back().icon, MessageIcon::Information);
}

// Files are added from the least preferred place upward, so each new one has to win over those
// already there: first the file without extension in the program folder, then the one in the
// documents subfolder.
TEST(CalculationCommand, ClassifierDatabaseCandidatesInOrder) {
    QTemporaryDir root;
    const QString programFiles = root.filePath("pf"), documents = root.filePath("docs"), program = root.filePath("prog");
    for (const QString& folder : {programFiles, documents, program}) QDir().mkpath(folder + "/Вередан ФИАС");
    // Creates an empty file, closed when the lambda ends. Finding the database depends on the file
    // being there, not on its content.
    auto touch = [](const QString& path) { QFile file(path); ASSERT_TRUE(file.open(QIODevice::WriteOnly)); };

    EXPECT_EQ(FindClassifierDatabase(programFiles, documents, program), QString());
    // This folder stays for the rest of the test, so the later searches have to pass over it as
    // well.
    QDir().mkpath(program + "/kladr.mdb");  // a folder is not the database
    EXPECT_EQ(FindClassifierDatabase(programFiles, documents, program), QString());
    touch(program + "/kladr");
    EXPECT_EQ(FindClassifierDatabase(programFiles, documents, program), QDir::toNativeSeparators(program + "/kladr"));
    touch(documents + "/Вередан ФИАС/kladr.mdb");
    EXPECT_EQ(FindClassifierDatabase(programFiles, documents, program),
              QDir::toNativeSeparators(documents + "/Вередан ФИАС/kladr.mdb"));
    // An empty program files path is skipped and does not end the search.
    EXPECT_EQ(FindClassifierDatabase(QString(), documents, program),
              QDir::toNativeSeparators(documents + "/Вередан ФИАС/kladr.mdb"));

    FakeHost host;
    ScriptedPrompts prompts;
    prompts.then(Answer::Ok);
    host.current = host.element("ПутьККладр");
    RunCalculation(host, prompts);
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("Адресный классификатор (КЛАДР) не найден."));
    // With a folder to search, the same command succeeds without a message, so the single queued
    // answer is enough for both runs.
    host.documents = documents;
    RunCalculation(host, prompts);
    EXPECT_TRUE(host.texts[host.current].endsWith("kladr.mdb"));
    EXPECT_TRUE(host.isModified);
}

}  // namespace
}  // namespace veredan
