#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace veredan {

class DocumentPages;

// The font of one kind of label of the drawing in printed documents.
struct LabelStyleRecord {
    QString fontName;  // empty: the template's default font
    float size = 0;    // 0: not set
    bool italic = false;
    bool bold = false;
    bool underline = false;
    std::int32_t colour = 0;  // -1: not set
    bool operator==(const LabelStyleRecord&) const = default;
};

// Indexes of labelStyleRecords.
enum LabelStyleIndex : int { kPointLabels = 0, kParcelLabels = 1, kLengthLabels = 2 };
using LabelStyles = std::array<LabelStyleRecord, 3>;

// A label size typed by the user: its leading number with "," read as the
// decimal point; 0 for an empty text, a text without number or a negative one.
float labelSizeFromText(const QString& text);

// A label colour typed by the user: -1 for an empty or blank text; else its
// leading whole number (halves to even); 0 for a text that is not a number or
// a number outside the 32-bit range.
std::int32_t labelColourFromText(const QString& text);

// ПараметрыСимволов: the label styles of points, parcels and line lengths
// from the settings fields of copy 1 (font, size, bold, italic, underline and
// colour of each). A field the pages lack leaves its value as reset (empty
// name, size 0, no style, colour 0).
LabelStyles ПараметрыСимволов(const DocumentPages& pages);

}  // namespace veredan
