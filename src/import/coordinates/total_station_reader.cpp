#include "import/coordinates/total_station_reader.h"

#include "common/text_helpers.h"
#include "import/coordinates/coordinate_file_text.h"
#include "import/coordinates/point_list_builder.h"

namespace veredan {

namespace {

struct FieldLayout {
    int nameField;  // 1-based; the X and Y fields follow it
    int fieldCount;
};

CoordinateFileContent readTotalStationFile(const QByteArray& bytes, FieldLayout layout, qsizetype maxPoints) {
    PointListBuilder builder(maxPoints);
    const QString text = DecodeCoordinateFileText(bytes);
    const QList<QStringView> lines = SplitCoordinateFileLineViews(text);
    builder.reserve(lines.size());
    const QChar blank = QLatin1Char(' ');
    QList<QStringView> fields;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QStringView line = WithoutSurroundingBlanks(lines[index]);
        if (!line.contains(blank)) continue;
        // The line has no blank at either end, so skipping the empty parts
        // between blanks gives the fields of the line with its runs of
        // blanks collapsed to one.
        SplitLineFields(line, blank, fields, Qt::SkipEmptyParts);
        if (fields.size() < layout.fieldCount) continue;
        if (!AppendPointOfFields(builder, index + 1, fields[layout.nameField - 1].toString(), fields[layout.nameField],
                                 fields[layout.nameField + 1], true)) {
            break;
        }
    }
    return builder.take();
}

}  // namespace

CoordinateFileContent ReadLeicaTc307File(const QByteArray& bytes, qsizetype maxPoints) {
    return readTotalStationFile(bytes, {1, 3}, maxPoints);
}

CoordinateFileContent Read2TA5File(const QByteArray& bytes, qsizetype maxPoints) {
    return readTotalStationFile(bytes, {3, 5}, maxPoints);
}

}  // namespace veredan
