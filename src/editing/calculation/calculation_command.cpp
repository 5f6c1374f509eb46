/*
 * Runs the calculation that belongs to the field the user is in. RunCalculation asks the host for
 * the current element, has CalculationKindOf turn its key into a kind, and passes control to the
 * matching helper or host service. The helpers read other fields and tables through
 * CalculationHost, write the result back, mark the document modified and set a status text. A
 * helper that returns false was stopped by the user, and the command then ends without refreshing
 * the title.
 */
#include "editing/calculation/calculation_command.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include "common/numbers.h"
#include "common/text_helpers.h"
#include "platform/grid_checks.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/prompts.h"

namespace veredan {
namespace {

const QString kNotDone = QStringLiteral("Расчет не выполнен.");
const QString kDone = QStringLiteral("Расчет успешно выполнен.");

// Ties an area field to the table holding its points and to the columns with their coordinates.
struct PointsTable {
    const char* areaKey;
    const char* tableKey;
    int xColumn;
    int yColumn;
};

// Both CalculationKindOf and fillPlotArea read this list, so a new row makes a field recognised
// and computed at once. One table may serve two fields through different columns, as "УУТочки"
// does with 5, 6 and 3, 4.
constexpr PointsTable kPointsTables[] = {
    {"ОУПлощадьЗемУч", "ОУТочкиЗемУч", 2, 3},   {"УУПлощадьЗемУч", "УУТочки", 5, 6},
    {"УУПлощадьКадастрЗемУ", "УУТочки", 3, 4}, {"ОснПлощадьЗемУчВГа", "ЧТочки", 3, 4},
    {"ИУПлощадьЗУ", "ИУТочкиЗемУч", 2, 3},     {"ОбразЧастиПлощадь", "ОбразЧастиА", 2, 3},
};

const QStringList& sheetCountKeys() {
    static const QStringList keys{
        "КСТитульный", "КССодержание", "КСИсходные",  "КСИзмерения", "КСОбразуемые", "КСИзмененные", "КСДоступ",
        "КСУточняемые", "КСЧасти",     "КСЗаключение", "КСПостроения", "КСРасположение", "КСЧертеж",   "КСАбрисы",
        "КСАкт",       "КСИзвещение", "КСПротокол",   "КСПояснительная", "КСГраницы", "КСГраницыУ",   "КСОбъект",
        "КСПлан",      "КССобственники", "КССхемаМежЗн", "КСАктСдачи"};
    return keys;
}

void message(Prompts& prompts, const QString& text, MessageIcon icon) {
    prompts.message({text, MessageButtons::Ok, icon, 1});
}

// Integer division drops the field index: element 2017 gives 2000, the start of the third copy.
int copyBaseOf(int element) { return (element / 1000) * 1000; }

// Returns false when the user cancelled.
bool fillCapitalObjectRow(CalculationHost& host, Prompts& prompts, int element, const QString& key) {
    // Adds a row for the plot, taking its number and area from the main fields of the first copy
    // (base 0). A missing source field leaves its cell untouched, and an element without a grid
    // counts as done, not as cancelled.
    GridModel* grid = host.grid(element);
    if (grid == nullptr) return true;
    if (!IsGridEmpty(grid, 0)) {
        const Answer answer = prompts.message(
            {QStringLiteral("Таблица не пуста. Очистить таблицу? - \"Да\", добавить новые строки - \"Нет\", "
                            "отменить расчет - \"Отмена\"."),
             MessageButtons::YesNoCancel, MessageIcon::Exclamation, 1});
        if (answer == Answer::Cancel) return false;
        // The grid pointer is used again below, so clearTable has to empty the grid in place and
        // not replace it.
        if (answer == Answer::Yes) host.clearTable(element);
    }
    // A blank last row is reused; otherwise one is appended, so existing data is not overwritten.
    if (!IsGridRowEmpty(grid, grid->rows() - 1)) grid->setRows(grid->rows() + 1);
    const int row = grid->rows() - 1;
    const int areaColumn = key == QStringLiteral("РазмОбКапСтр") ? 6 : 4;
    const int numberElement = host.elementOf(QStringLiteral("ОснНомерЗемУч"), 0);
    if (numberElement >= 0) grid->setTextMatrix(row, 1, host.fieldText(numberElement));
    const int areaElement = host.elementOf(QStringLiteral("ОснПлощадьЗемУч"), 0);
    if (areaElement >= 0) {
        // The area is read as a number and written anew, so the cell gets the decimal separator of
        // the user's locale whichever one was typed.
        const double area = ReadLeadingNumberAcceptingComma(host.fieldText(areaElement));
        const QString separator = QLocale().decimalPoint();
        grid->setTextMatrix(row, areaColumn, NumberToText(area, separator.isEmpty() ? QLatin1Char(',') : separator[0]));
    }
    RenumberGridRows(*grid, 2);
    host.markModified();
    host.setStatus(kDone);
    return true;
}

void fillTitleHectares(CalculationHost& host, int element) {
    const int hectares = host.elementOf(QStringLiteral("ОснПлощадьЗемУчВГа"), 0);
    // A field missing from the document gives the same empty text as a blank one, so both end in
    // the refusal below.
    const QString text = hectares >= 0 ? host.fieldText(hectares) : QString();
    // An empty hectare field would erase a typed area: leave the field.
    if (text.trimmed().isEmpty()) {
        host.setStatus(kNotDone);
        return;
    }
    // The cleaned text only decides whether the unit is added: "1.25" becomes "1.25 га", while a
    // lone "-" is copied without a unit. The field receives the original text, not the cleaned
    // one.
    const QString cleaned = CleanCellText(text, false);
    host.setFieldText(element, cleaned.isEmpty() || cleaned == QLatin1String("-") ? text : text + QStringLiteral(" га"));
    host.markModified();
    host.setStatus(kDone);
}

// Returns false when the user declined to recalculate.
bool fillPlotArea(CalculationHost& host, Prompts& prompts, int element, const QString& key) {
    // Finds the row for the key, asks before replacing an area that is already there, and hands
    // the table to ComputePlotArea. Only a refusal of that question returns false; an incomplete
    // contour returns true after its message, with the field unchanged.
    for (const PointsTable& table : kPointsTables) {
        if (key != QString::fromUtf8(table.areaKey)) continue;
        if (!host.fieldText(element).trimmed().isEmpty()) {
            const Answer answer =
                prompts.message({QStringLiteral("Площадь уже была рассчитана. Рассчитать заново?"),
                                 MessageButtons::YesNo, MessageIcon::Question, 1});
            if (answer != Answer::Yes) return false;
        }
        // The points come from the same copy as the area field, so repeated sections do not mix
        // their plots.
        const int tableElement = host.elementOf(QString::fromUtf8(table.tableKey), copyBaseOf(element));
        GridModel* grid = tableElement >= 0 ? host.grid(tableElement) : nullptr;
        PlotAreaResult result;
        if (grid != nullptr) {
            result = ComputePlotArea(GridCoordinateCells(*grid), table.xColumn, table.yColumn);
        } else {
            // Without a table the calculation still runs, on a default-constructed grid, so the
            // result is formed in the same way. Both temporaries live until the end of the full
            // expression, which covers the call.
            result = ComputePlotArea(GridCoordinateCells(GridModel()), table.xColumn, table.yColumn);
        }
        const QString skipped =
            grid != nullptr ? SkippedCoordinatesText(result.skipped, GridCoordinateCells(*grid)) : QString();
        // A contour short of a vertex would give a smaller plot without a word:
        // the field keeps what it held and the rows are named instead.
        const QString incomplete = IncompleteContoursText(result.incompleteRows);
        // Figures are handed over even when a contour is incomplete. They are moved, so
        // result.figures must not be read after this line.
        host.keepPlotFigures(std::move(result.figures));
        if (!incomplete.isEmpty()) {
            host.setStatus(incomplete);
            message(prompts, incomplete, MessageIcon::Exclamation);
            return true;
        }
        // The text has two decimals and a point: a total of 12345 square metres gives "1.23".
        host.setFieldText(element, result.hectareText);
        // Read back from the host so that the status shows what the field now holds; line breaks
        // become spaces to keep it on one line.
        QString shown = host.fieldText(element);
        shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        host.setStatus(QStringLiteral("Площадь рассчитана: ") + shown +
                       (skipped.isEmpty() ? QString() : QStringLiteral(". ") + skipped));
        host.markModified();
        return true;
    }
    return true;
}

}  // namespace

// Keys are compared whole, so "ОснПлощадьЗемУч" and "ОснПлощадьЗемУчВГа" stay apart: the second is
// computed from points, and the first is then filled from the second.
CalculationKind CalculationKindOf(const QString& key) {
    if (key == QStringLiteral("ЧЛинии")) return CalculationKind::LineDialog;
    if (key == QStringLiteral("РазмОбКапСтр") || key == QStringLiteral("РазмОбКапСтрНР"))
        return CalculationKind::CapitalObjectRow;
    if (key == QStringLiteral("ОснПлощадьЗемУч")) return CalculationKind::TitleHectares;
    if (key == QStringLiteral("ИНФСведВидахРазрИспЗУ") || key == QStringLiteral("ИНФОснВидыРазрИспЗУ") ||
        key == QStringLiteral("ИНФУслРазрВидыИспЗУ") || key == QStringLiteral("ИНФВспомВидыИспЗУ"))
        return CalculationKind::LandUseMenu;
    if (key == QStringLiteral("ПутьККладр")) return CalculationKind::ClassifierPath;
    if (key == QStringLiteral("ЧМасштаб")) return CalculationKind::DrawingScale;
    for (const PointsTable& table : kPointsTables) {
        if (key == QString::fromUtf8(table.areaKey)) return CalculationKind::PlotArea;
    }
    if (sheetCountKeys().contains(key)) return CalculationKind::SheetCount;
    return CalculationKind::None;
}

// The order of the candidates is their priority: program files, documents, then the program's own
// folder. An empty folder is skipped, since the tail alone would name a path from the root. isFile
// passes over a directory that happens to be called "kladr".
QString FindClassifierDatabase(const QString& programFiles, const QString& documents, const QString& programFolder) {
    const QString tail = QStringLiteral("/Вередан ФИАС/kladr.mdb");
    QStringList candidates;
    if (!programFiles.isEmpty()) candidates << programFiles + tail;
    if (!documents.isEmpty()) candidates << documents + tail;
    if (!programFolder.isEmpty())
        candidates << programFolder + QStringLiteral("/kladr.mdb") << programFolder + QStringLiteral("/kladr");
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) return QDir::toNativeSeparators(candidate);
    }
    return {};
}

void RunCalculation(CalculationHost& host, Prompts& prompts) {
    const int element = host.currentElement();
    if (element < 0) {
        host.setStatus(kNotDone);
        message(prompts, QStringLiteral("Сначала выберите показатель для расчета."), MessageIcon::Exclamation);
        return;
    }
    // The element is taken before the editors are hidden, because currentElement depends on the
    // focus and an open cell editor stands for its grid.
    host.hideCellEditors();
    const QString key = host.fieldKey(element);
    switch (CalculationKindOf(key)) {
        case CalculationKind::LineDialog:
            host.hideCellEditors();
            host.openLineDialog(element);
            break;
        case CalculationKind::CapitalObjectRow:
            if (!fillCapitalObjectRow(host, prompts, element, key)) return;
            break;
        case CalculationKind::TitleHectares: fillTitleHectares(host, element); break;
        case CalculationKind::LandUseMenu: host.showLandUseMenu(element); break;
        case CalculationKind::ClassifierPath: {
            const QString path =
                FindClassifierDatabase(host.programFilesFolder(), host.documentsFolder(), host.programFolder());
            if (path.isEmpty()) {
                message(prompts, QStringLiteral("Адресный классификатор (КЛАДР) не найден."), MessageIcon::Information);
            } else {
                host.setFieldText(element, path);
                host.markModified();
            }
            break;
        }
        case CalculationKind::DrawingScale:
            // Two different failures: without a service the status is set here, while a service
            // that returns no scale has already shown its own messages and the field keeps its
            // value.
            if (DrawingScaleService* service = host.drawingScale()) {
                if (const std::optional<QString> scale = service->computeDrawingScale(element)) {
                    host.setFieldText(element, *scale);
                    host.markModified();
                }
            } else {
                host.setStatus(QStringLiteral("Масштаб не был рассчитан."));
            }
            break;
        case CalculationKind::PlotArea:
            if (!fillPlotArea(host, prompts, element, key)) return;
            break;
        // Nothing is computed or written to the field; the user is told when the count gets filled
        // in.
        case CalculationKind::SheetCount:
            message(prompts,
                    QStringLiteral("Количество листов вписывается в это поле автоматически после формирования документа "
                                   "в Word или Writer. Нажмите кнопку \"Печать\", после чего будет сформирован документ "
                                   "и вписано количество листов в это поле. В разделе \"Содержание\" при выполнении "
                                   "расчета номеров листов кнопкой \"Рассчитать / заполнить\" это количество листов "
                                   "будет учтено."),
                    MessageIcon::Information);
            host.setStatus(QStringLiteral("Готово."));
            break;
        case CalculationKind::None:
            message(prompts, QStringLiteral("К сожалению, расчет для данного реквизита не предусмотрен."),
                    MessageIcon::Exclamation);
            break;
    }
    // Comes after the switch so that a change marked by one of the branches shows in the title; it
    // also runs when the document was already modified before the command.
    if (host.modified()) host.refreshTitle();
}

}  // namespace veredan
