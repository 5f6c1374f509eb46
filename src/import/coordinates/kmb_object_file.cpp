#include "import/coordinates/kmb_object_file.h"

#include <QVarLengthArray>
#include <cmath>

#include "common/numbers.h"
#include "import/coordinates/coordinate_file_text.h"
#include "import/coordinates/point_list_builder.h"

namespace veredan {

namespace {

const QString kParcelTag = QStringLiteral("\"УЧ\"");
const QString kPointTag = QStringLiteral("\"ТЧ\"");

// The fields of a line, cut at commas outside double quotes, as views with
// their quotes still in place. Up to `wanted` fields are cut; the rest of the
// line is not looked at.
QVarLengthArray<QStringView, 8> fieldsOf(QStringView line, int wanted) {
    QVarLengthArray<QStringView, 8> fields;
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(',') && !quoted) {
            fields.append(line.mid(start, i - start));
            start = i + 1;
            if (fields.size() == wanted) return fields;
        }
    }
    fields.append(line.mid(start));
    return fields;
}

// A field without its double quotes: a view when the quotes only enclose it,
// else a copy (in scratch) with every quote removed.
QStringView unquoted(QStringView field, QString& scratch) {
    if (!field.contains(QLatin1Char('"'))) return field;
    const QStringView inner = field.size() >= 2 ? field.mid(1, field.size() - 2) : QStringView();
    if (field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')) && !inner.contains(QLatin1Char('"'))) {
        return inner;
    }
    scratch = field.toString();
    scratch.remove(QLatin1Char('"'));
    return scratch;
}

// A parcel number: the field read as a number, to the nearest whole (a half
// to the even one); 0 when it is no 32-bit number.
std::int32_t parcelNumberOf(QStringView field) {
    const double value = RoundHalfEven(ReadLeadingNumberIn(field, false), 0);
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
        const auto fields = fieldsOf(m_lines[i], 2);
        QString scratch;
        KmbParcel parcel;
        parcel.number = fields.size() > 1 ? parcelNumberOf(unquoted(fields[1], scratch)) : 0;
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
    builder.reserve(m_lines.size());
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QStringView line = m_lines[i];
        if (!line.startsWith(kPointTag)) continue;
        const auto fields = fieldsOf(line, 7);
        QString scratch;
        const auto field = [&fields, &scratch](int index) {
            return index < fields.size() ? unquoted(fields[index], scratch) : QStringView();
        };
        if (fields.size() < 2 || ReadLeadingNumberIn(field(1), false) != double(parcelNumber)) continue;
        // A comma left inside a field stood inside quotes: a decimal comma.
        const double x = ReadLeadingNumberIn(field(3), true);
        const double y = ReadLeadingNumberIn(field(4), true);
        if (!builder.append(i + 1, field(6).toString(), x, y)) break;
    }
    return builder.take();
}

}  // namespace veredan
