/*
 * Turns the label settings on the pages into three style records, one for each kind of label.
 * ПараметрыСимволов walks a table of field keys, small readers fetch a text or a tick through the
 * element number of the key, and two parsers turn the size and colour texts into numbers. Nothing
 * is kept between calls, so a result shows the pages as they were when it was made.
 */
#include "shell/page_settings/label_styles.h"

#include <cmath>
#include <limits>

#include "common/numbers.h"
#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "document/document_pages.h"

namespace veredan {
namespace {

struct LabelStyleFields {
    const char* font;
    const char* size;
    const char* bold;
    const char* italic;
    const char* underline;
    const char* colour;
};

// The rows stand in the order of LabelStyleIndex, because row i fills styles[i]; a row moved here
// would give one kind of label another's font.
const std::array<LabelStyleFields, 3> kLabelStyleFields{{
    {"МПШрифтТочек", "МПРазмерТочек", "МПЖирныйТочек", "МПКурсивТочек", "МППодчТочек", "МПЦветТочек"},
    {"МПШрифтУч", "МПРазмерУч", "МПЖирныйУч", "МПКурсивУч", "МППодчУч", "МПЦветУч"},
    {"МПШрифтДл", "МПРазмерДл", "МПЖирныйДл", "МПКурсивДл", "МППодчДл", "МПЦветДл"},
}};

// Copy 1 of a field: its element number is its field index.
int fieldElement(const DocumentPages& pages, const char* key) {
    return pages.definition().НомерЗакладки(QString::fromUtf8(key));
}

std::optional<QString> textOf(const DocumentPages& pages, const char* key) {
    const int element = fieldElement(pages, key);
    return element < 0 ? std::nullopt : pages.fieldText(element);
}

bool tickedOf(const DocumentPages& pages, const char* key) {
    const int element = fieldElement(pages, key);
    return element >= 0 && pages.fieldChecked(element).value_or(false);
}

}  // namespace

float labelSizeFromText(const QString& text) {
    // The "0" in front makes a text without number, or one with a sign, read as 0.
    const double size = ReadLeadingNumberAcceptingComma(QStringLiteral("0") + text);
    // Written as a negation so that a NaN is also turned into 0. The upper bound comes before the
    // cast because a double beyond the float range has no defined conversion.
    if (!(size > 0) || size > double(std::numeric_limits<float>::max()))
        return 0;
    return float(size);
}

std::int32_t labelColourFromText(const QString& text) {
    if (TrimBlanks(text).isEmpty())
        return -1;
    // A half goes to the even neighbour: "2.5" gives 2 and "3.5" gives 4. A typed "-1" becomes
    // "0-1" and reads as 0, so the result -1 arises from blank text alone.
    const double value = RoundHalfEven(ReadLeadingNumber(QStringLiteral("0") + text), 0);
    if (!(value >= double(std::numeric_limits<std::int32_t>::min()) &&
          value <= double(std::numeric_limits<std::int32_t>::max())))
        return 0;
    return std::int32_t(value);
}

LabelStyles ПараметрыСимволов(const DocumentPages& pages) {
    LabelStyles styles{};
    for (size_t i = 0; i < kLabelStyleFields.size(); ++i) {
        const LabelStyleFields& fields = kLabelStyleFields[i];
        LabelStyleRecord& style = styles[i];
        if (const std::optional<QString> font = textOf(pages, fields.font))
            style.fontName = *font;
        if (const std::optional<QString> size = textOf(pages, fields.size))
            style.size = labelSizeFromText(*size);
        style.bold = tickedOf(pages, fields.bold);
        style.italic = tickedOf(pages, fields.italic);
        style.underline = tickedOf(pages, fields.underline);
        // A colour field that is present but blank gives -1, while a missing field keeps the 0 of
        // the fresh record.
        if (const std::optional<QString> colour = textOf(pages, fields.colour))
            style.colour = labelColourFromText(*colour);
    }
    return styles;
}

}  // namespace veredan
