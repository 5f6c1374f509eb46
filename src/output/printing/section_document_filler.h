#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "output/printing/section_content.h"

namespace veredan {

class OfficePackage;

// A picture to place into the template's "Чертеж" frame.
struct FramePicture {
    QByteArray bytes;
    QString extension;  // lower case, without the dot ("png")
    double width = 0;   // the picture's own size, pixels
    double height = 0;
};

// A rectangle in the document's units.
struct FrameRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const FrameRect&) const = default;
};

// The picture fitted into the frame keeping its proportions and centred: a
// picture relatively taller than the frame takes the frame's height, any
// other its width.
FrameRect fitPictureIntoFrame(const FrameRect& frame, double pictureWidth, double pictureHeight);

// The fit as the office applications that work in points make it: a frame
// in EMU fitted in single-precision points, the result back in EMU.
FrameRect fitPictureInPoints(const FrameRect& emuFrame, double pictureWidth, double pictureHeight);

struct FilledDocument {
    QByteArray bytes;
    QString error;  // empty on success
    // Why the picture was not placed (no "Чертеж" frame, a frame without size).
    QString pictureProblem;
};

// Fills a Writer (ODF text) or Word (WordprocessingML) template: each value
// mark gets its field's text (line breaks as line-break elements), each table
// mark's row is repeated per table row, and the picture, when given, replaces
// the "Чертеж" frame. The template's template content type becomes a
// document's. Other parts are copied as they are.
FilledDocument fillSectionDocument(const OfficePackage& templatePackage, const SectionContent& content,
                                   const std::optional<FramePicture>& picture);

}  // namespace veredan
