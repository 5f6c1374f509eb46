#pragma once

#include <QString>
#include <vector>

#include "output/templates/print_templates.h"

namespace veredan {

class OfficePackage;
class OfficeConverter;

// A text frame of a print template: its text as the office application gives
// it and its size in English Metric Units (914400 per inch), the unit every
// office format converts into exactly enough.
struct TemplateFrame {
    QString text;
    double widthEmu = 0.0;
    double heightEmu = 0.0;
};

struct TemplateFrameList {
    std::vector<TemplateFrame> frames;
    QString error;            // why the template could not be read; empty on success
    bool converterMissing = false;
    bool ok() const { return error.isEmpty(); }
};

// The text frames of an opened package, per route:
// - Writer (ODF): text frames (draw:frame holding a draw:text-box) and text
//   shapes of the content and the styles, sized by svg:width and svg:height;
// - Word (OOXML): floating text boxes (wps:wsp of a wp:anchor, the mc:Choice
//   branch only) and VML text boxes, paragraph marks removed from the text;
// - Excel (OOXML): the text boxes of the active sheet's drawing; a box without
//   text gives its alternative text (descr).
TemplateFrameList listOdfTextFrames(const OfficePackage& package);
TemplateFrameList listWordTextFrames(const OfficePackage& package);
TemplateFrameList listExcelTextFrames(const OfficePackage& package);

// Reads a template file of that kind: the file's content picks the reader
// (an ODF or OOXML package is read directly, a legacy binary is converted to
// its open format first, with macros off). The file itself is only read.
TemplateFrameList readTemplateFrames(const QString& path, TemplateKind kind, OfficeConverter& converter);

// An ODF length ("18cm", "180mm", "7in", "510pt", "2pc", "96px") in EMU; 0 when unreadable.
double odfLengthToEmu(const QString& length);

}  // namespace veredan
