#pragma once

#include <QString>
#include <optional>
#include <pugixml.hpp>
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
    // The error is a whole message for the user (LibreOffice missing or failing
    // on a legacy template), not a reason to put after the template's name.
    bool errorIsWholeMessage = false;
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

// The parts of a workbook's active sheet, where the drawing frame is looked
// for: the sheet is empty when the workbook has no such sheet, the drawing
// when the sheet has none; error says why a part could not be read.
struct ExcelSheetParts {
    QString workbook;
    QString sheet;
    QString drawing;
    QString error;
};
ExcelSheetParts findActiveExcelSheet(const OfficePackage& package);

// The text of an anchor of a sheet drawing that holds a text box: its
// paragraphs, or its alternative text (descr) when it shows none. Nothing for
// any other anchor.
std::optional<QString> excelTextBoxText(pugi::xml_node anchor);

// Reads a template file of that kind: the file's content picks the reader
// (an ODF or OOXML package is read directly, a legacy binary is converted to
// its open format first, with macros off). The file itself is only read.
TemplateFrameList readTemplateFrames(const QString& path, TemplateKind kind, OfficeConverter& converter);

// An ODF length ("18cm", "180mm", "7in", "510pt", "2pc", "96px") in EMU; 0 when unreadable.
double odfLengthToEmu(const QString& length);

}  // namespace veredan
