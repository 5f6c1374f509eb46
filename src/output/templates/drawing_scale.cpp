/*
 * Calculates the scale at which a plan's drawing fits the text frame of a print template.
 * calculateDrawingScale leads through the steps: find the template, asking the user for its kind
 * if the name has no extension; take the extent of the points and of a registered raster; measure
 * the frame; divide and round up. Each step can end the calculation with a warning, a status text
 * and no value. The order matters, since the checks on file, kind and points come before the frame
 * is measured and keep zero extents out of the division.
 */
#include "output/templates/drawing_scale.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "common/contour_geometry.h"
#include "output/templates/template_frame_match.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"

namespace veredan {
namespace {

const QString kNotCalculated = QStringLiteral("Масштаб не был рассчитан.");

// The file of that name in folder, the name's letter case ignored; the exact
// path when no entry matches (it is then reported as not found).
QString findCaseInsensitive(const QString& folder, const QString& name) {
    const QString exact = folder + QLatin1Char('/') + name;
    // An exact match wins over names that differ only in case, and the folder is listed only when
    // there is none.
    if (QFileInfo(exact).isFile()) return exact;
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    }
    return exact;
}

TemplateKind askTemplateKind(Prompts& prompts, bool nameEmpty) {
    QString text = QStringLiteral("Для шаблона какого приложения подсчитать масштаб?\n"
                                  "Нажмите: \"Да\" - Microsoft Word, \"Нет\" - OpenOffice.Writer,\n"
                                  "\"Отмена\" - Microsoft Excel");
    if (nameEmpty) text += QStringLiteral(" (по умолчанию шаблон ЧертежА2.xlt)");
    text += QLatin1Char('.');
    // Cancel, like any answer other than Yes or No, selects Excel; it does not stop the
    // calculation.
    switch (prompts.message({text, MessageButtons::YesNoCancel, MessageIcon::Question, 1})) {
        case Answer::Yes: return TemplateKind::Word;
        case Answer::No: return TemplateKind::Writer;
        default: return TemplateKind::Excel;
    }
}

void fail(Prompts& prompts, StatusSink& status, const QString& message) {
    prompts.warn(message);
    // Replaces the status shown at the start, which would otherwise go on saying that the
    // calculation is running.
    status.showStatus(kNotCalculated);
}

}  // namespace

QString locateTemplateFile(const QString& name, const QString& programFolder) {
    const QString folder = templatesFolder(programFolder);
    // Tested before the absolute path, because on Windows "C:\Plans\A.xlt" is absolute too. Of
    // such a name only "A.xlt" is kept and looked up in the templates folder.
    if (name.contains(QLatin1Char('\\'))) return findCaseInsensitive(folder, name.section(QLatin1Char('\\'), -1));
    // An absolute path with forward slashes keeps its own folder; only the case of the file name
    // may differ.
    if (QDir::isAbsolutePath(name)) {
        const QFileInfo info(name);
        return findCaseInsensitive(info.absolutePath(), info.fileName());
    }
    // A relative path would depend on the working folder: only its name counts.
    if (name.contains(QLatin1Char('/'))) return findCaseInsensitive(folder, QFileInfo(name).fileName());
    return findCaseInsensitive(folder, name);
}

ScaleTemplate resolveScaleTemplate(const QString& templateFieldText, const QString& sectionKindKey,
                                   const QString& programFolder, Prompts& prompts) {
    QString name = templateFieldText.trimmed();
    // A Windows path of a plan made elsewhere: its folder does not exist here.
    const bool windowsPath = name.contains(QLatin1Char('\\'));
    // QFileInfo splits at backslashes only on Windows, so the last part is cut out by hand to get
    // the same name on every platform.
    const QString fileName = windowsPath ? name.section(QLatin1Char('\\'), -1) : QFileInfo(name).fileName();
    QString extension = QFileInfo(fileName).suffix().toUpper();
    if (fileName.endsWith(QLatin1Char('.'))) extension.clear();
    ScaleTemplate result;
    if (extension.isEmpty()) {
        const TemplateKind chosen = askTemplateKind(prompts, name.isEmpty());
        extension = templateKindExtension(chosen);
        if (name.isEmpty()) {
            // An empty field gives the default drawing template for Excel, but a file named after
            // the section kind for Word and Writer.
            name = (chosen == TemplateKind::Excel ? defaultExcelDrawingTemplate() : sectionKindKey) + QLatin1Char('.') +
                   extension;
        } else {
            name += QLatin1Char('.') + extension;
        }
    }
    result.extension = extension;
    // The kind has no value for an extension that cannot be printed. Path and existence are filled
    // in all the same, and the caller tests existence first, so a missing file is reported as
    // missing whatever its extension.
    result.kind = templateKindOfExtension(extension);

    result.path = locateTemplateFile(name, programFolder);
    result.exists = QFileInfo(result.path).isFile();
    return result;
}

double roundScaleUp(double scale) {
    // Infinity, NaN, zero and negative values go back unchanged, as the scaling loop would not end
    // for infinity and the others have no scale to round.
    if (!std::isfinite(scale) || scale <= 0.0) return scale;
    // Twelve significant digits: noise of the division does not count.
    scale = QString::number(scale, 'g', 12).toDouble();
    int n = 0;
    // Brings the value below 100 so that rounding up keeps two leading digits: 1234 becomes 12.34
    // with n = 2, then 13, then 1300. 995 becomes 99.5, then 100, then 1000.
    while (scale >= 100.0) {
        scale /= 10.0;
        ++n;
    }
    return std::ceil(scale) * std::pow(10.0, n);
}

double drawingScaleFor(double frameWidth, double frameHeight, double unitsPerMetre, double dx, double dy) {
    const double widthMetres = frameWidth / unitsPerMetre;
    const double heightMetres = frameHeight / unitsPerMetre;
    // dx runs along the frame's height and dy along its width, and the side that is tighter
    // decides. For a frame of 0.2 by 0.2 m with dx = 100 and dy = 200, 1 > 0.5 holds and the scale
    // is 200 / 0.2 = 1000; the other side would give 500, at which the drawing would be 0.4 m
    // wide. The frame sides, the units and dy must not be zero.
    if (frameHeight / frameWidth > dx / dy) return dy / widthMetres;
    return dx / heightMetres;
}

std::optional<QString> calculateDrawingScale(const DrawingScaleInput& input, Prompts& prompts, StatusSink& status,
                                             TemplateFrameMeasurer& measurer) {
    status.showStatus(QStringLiteral("Идет расчет масштаба..."));
    const ScaleTemplate found = resolveScaleTemplate(input.templateFieldText, input.sectionKindKey,
                                                     input.programFolder, prompts);
    if (!found.exists) {
        fail(prompts, status,
             QStringLiteral("Невозможно рассчитать масштаб, так как не найден файл шаблона: ") +
                 QDir::toNativeSeparators(found.path) +
                 QStringLiteral(". Проверьте имя файла шаблона, а также наличие файла в папке \"Шаблоны\" в папке "
                                "программы (либо в другой папке)."));
        return std::nullopt;
    }
    if (!found.kind) {
        fail(prompts, status,
             QStringLiteral("Невозможно рассчитать масштаб, так как тип указанного файла шаблона не подходит для "
                            "печати: ") +
                 found.extension);
        return std::nullopt;
    }

    const bool rasterRegistered = input.raster && input.raster->registered;
    BoundingBox box;
    if (!input.points.empty()) {
        std::int32_t last = -1;
        box = ComputeBoundingBox(input.points, 0, last);
    }
    // A registered raster has an extent of its own, so with one the calculation goes on even
    // without points or with a single one.
    if (!rasterRegistered) {
        if (input.points.empty()) {
            fail(prompts, status, QStringLiteral("В таблицах нет ни одной точки, расчет масштаба невозможен."));
            return std::nullopt;
        }
        // Several points at one position end here as well. Points along one line parallel to an
        // axis pass, because only one of their extents is zero.
        if (box.minX == box.maxX && box.minY == box.maxY) {
            fail(prompts, status, QStringLiteral("В таблице найдена только одна точка, расчет масштаба невозможен."));
            return std::nullopt;
        }
    } else {
        // The extent grows to take in both, so a raster reaching beyond the points is not cut off
        // by the frame.
        box.minX = std::min(box.minX, input.raster->minX);
        box.minY = std::min(box.minY, input.raster->minY);
        box.maxX = std::max(box.maxX, input.raster->maxX);
        box.maxY = std::max(box.maxY, input.raster->maxY);
    }
    double dx = std::abs(box.maxX - box.minX);
    double dy = std::abs(box.maxY - box.minY);
    // A zero extent counts as one unit: a zero dy would be a divisor in drawingScaleFor, and a
    // zero dx could lead to a scale of 0.
    if (dx == 0.0) dx = 1.0;
    if (dy == 0.0) dy = 1.0;

    const TemplateKind kind = *found.kind;
    const FrameMeasurement frame =
        measurer.measure(found.path, kind, input.sectionKindKey, {{QStringLiteral("Чертеж"), QStringLiteral("Чертеж")}});
    // An error is looked at before the size, as the next check would blame the missing frame for
    // it.
    if (!frame.error.isEmpty()) {
        // An unreadable template says why instead of passing as one without frames.
        status.showStatus(kNotCalculated);
        prompts.warn(frame.errorIsWholeMessage
                         ? frame.error
                         : QStringLiteral("Не удается прочитать файл шаблона %1: %2")
                               .arg(QDir::toNativeSeparators(found.path), frame.error));
        return std::nullopt;
    }
    if (!frame.size.found()) {
        status.showStatus(kNotCalculated);
        prompts.warn(QStringLiteral(
            "В шаблоне не была найдена текстовая рамка, показывающая расположение и размеры чертежа, либо она имеет "
            "нулевой размер. Проверьте наличие текстовой рамки в шаблоне, в рамке должно быть указано слово "
            "\"Чертеж\"."));
        return std::nullopt;
    }
    // The frame's size comes in units that depend on the template kind, so the units per metre
    // must be those of the same kind that was measured.
    const double scale = roundScaleUp(
        drawingScaleFor(frame.size.width, frame.size.height, templateUnitsPerMetre(kind), dx, dy));
    // The rounded scale is a whole number, so no decimals are lost. The fixed notation matters for
    // large values: the default one would write 1200000 as "1.2e+06".
    const QString text = QString::number(scale, 'f', 0);
    status.showStatus(QStringLiteral("Масштаб рассчитан: ") + text);
    return text;
}

}  // namespace veredan
