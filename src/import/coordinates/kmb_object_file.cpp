#include "import/coordinates/kmb_object_file.h"

#include <cmath>

#include "common/numbers.h"
#include "import/coordinates/coordinate_file_text.h"
#include "import/coordinates/point_list_builder.h"

namespace veredan {

namespace {

const QString kParcelTag = QStringLiteral("\"УЧ\"");
const QString kPointTag = QStringLiteral("\"ТЧ\"");

// The fields of a line: cut at commas outside double quotes, quotes removed.
// Up to `wanted` fields are cut; the rest of the line is not looked at.
QStringList fieldsOf(QStringView line, int wanted) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(',') && !quoted) {
            fields.append(field);
            field.clear();
            if (fields.size() == wanted) return fields;
        } else {
            field += c;
        }
    }
    fields.append(field);
    return fields;
}

// A parcel number: the field read as a number, to the nearest whole (a half
// to the even one); 0 when it is no 32-bit number.
std::int32_t parcelNumberOf(const QString& field) {
    const double value = RoundHalfEven(ReadLeadingNumber(field), 0);
    if (!std::isfinite(value) || value < INT32_MIN || value > INT32_MAX) return 0;
    return std::int32_t(value);
}

}  // namespace

KmbObjectFile::KmbObjectFile(const QByteArray& bytes)
    : m_text(DecodeCoordinateFileText(bytes)), m_lines(SplitCoordinateFileLineViews(m_text)) {
    const QStringView signature = m_lines.isEmpty() ? QStringView() : m_lines[0].left(7);
    if (signature.toString().toUpper() != QStringLiteral("ВЕРЕДАН")) {
        m_refusal = QStringLiteral("Файл не является файлом программы \"Вередан\".");
        return;
    }
    if (m_lines.size() < 2 || m_lines[1].toString().toUpper() != QStringLiteral("ОБРАТНАЯ")) {
        m_refusal = QStringLiteral(
            "В файле программы \"Вередан\" не содержатся координаты точек. Для получения координат в программе "
            "\"Вередан\" конвертируйте в Обратную геодезическую задачу.");
        return;
    }
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (!m_lines[i].startsWith(kParcelTag)) continue;
        const QStringList fields = fieldsOf(m_lines[i], 2);
        KmbParcel parcel;
        parcel.number = fields.size() > 1 ? parcelNumberOf(fields[1]) : 0;
        if (i + 1 < m_lines.size()) parcel.caption = m_lines[i + 1].toString();
        m_parcels.push_back(parcel);
    }
    if (m_parcels.empty()) {
        m_refusal = QStringLiteral(
            "В этом файле программы \"Вередан\" не содержатся данные об участках и координатах точек.");
    }
}

CoordinateFileContent KmbObjectFile::points(std::int32_t parcelNumber, qsizetype maxPoints) const {
    PointListBuilder builder(maxPoints);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QStringView line = m_lines[i];
        if (!line.startsWith(kPointTag)) continue;
        const QStringList fields = fieldsOf(line, 7);
        if (fields.size() < 2 || ReadLeadingNumber(fields[1]) != double(parcelNumber)) continue;
        const auto field = [&fields](int index) { return index < fields.size() ? fields[index] : QString(); };
        // A comma left inside a field stood inside quotes: a decimal comma.
        const double x = ReadLeadingNumberIn(field(3), true);
        const double y = ReadLeadingNumberIn(field(4), true);
        if (!builder.append(i + 1, field(6), x, y)) break;
    }
    return builder.take();
}

}  // namespace veredan
