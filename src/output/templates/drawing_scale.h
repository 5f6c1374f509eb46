#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "common/drawing_records.h"
#include "output/templates/print_templates.h"

namespace veredan {

class Prompts;
class StatusSink;
class TemplateFrameMeasurer;

// The template a drawing scale is measured on.
struct ScaleTemplate {
    QString path;       // where it was looked for (the file when it exists)
    QString extension;  // the name's extension in capitals: the template kind's text
    std::optional<TemplateKind> kind;
    bool exists = false;
};

// Finds the print template of a section from its template field's text:
// - the text is trimmed; an empty text or a name without extension makes the
//   user choose the application (Yes Word, No Writer, Cancel Excel);
// - an empty text names the standard template: "ЧертежА2" for Excel, else the
//   section kind's key, with the chosen extension;
// - a bare name, and the base name of a Windows path ("C:\Шаблоны\x.ott"), is
//   looked for in the templates folder; an absolute local path is used as it is;
// - the file name is matched without regard to letter case, and only a regular
//   file counts as existing.
// Where a template name points: a bare name, and the base name of a Windows
// path, in the templates folder; an absolute local path as it is; the file
// name matched in any letter case (the exact path when nothing matches).
QString locateTemplateFile(const QString& name, const QString& programFolder);

ScaleTemplate resolveScaleTemplate(const QString& templateFieldText, const QString& sectionKindKey,
                                   const QString& programFolder, Prompts& prompts);

// The scale denominator rounded up to at most two significant digits, after
// the value is cut to 12 significant digits so that a computation's noise
// (1700.0000000002) does not round up to the next step.
double roundScaleUp(double scale);

// The scale at which a drawing of north-south extent dx and east-west extent
// dy (metres) fits a frame of width × height in unitsPerMetre.
double drawingScaleFor(double frameWidth, double frameHeight, double unitsPerMetre, double dx, double dy);

// What the calculation needs of the open document.
struct DrawingScaleInput {
    QString templateFieldText;   // the section copy's template field, as typed
    QString sectionKindKey;      // "Чертеж"
    QString programFolder;
    std::vector<PointRecord> points;  // the drawing of the section copy on screen
    const RasterRecord* raster = nullptr;
};

// Computes the drawing scale of the section copy: the template, the frame,
// the drawing's box, the rounded scale. Messages and status texts go through
// prompts and status; the answer is the scale text for the field, nothing on
// any failure (the field then keeps its value).
std::optional<QString> calculateDrawingScale(const DrawingScaleInput& input, Prompts& prompts, StatusSink& status,
                                             TemplateFrameMeasurer& measurer);

}  // namespace veredan
