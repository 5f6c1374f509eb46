#pragma once

#include <QByteArray>
#include <QList>

#include "common/cyrillic_codepages.h"
#include "common/numbers.h"
#include "shell/files/points_export.h"

namespace veredan::testing {

// The text coordinate import's reading of a delimited file, set up as the
// export file is read back: delimiter a tab, the designation, X and Y in
// fields 1, 2 and 3, leading blanks removed and runs of blanks collapsed,
// designations taken from the file. The file is Windows-1251; carriage
// returns are dropped and lines cut at line feeds; a line without the
// delimiter or with fewer than three fields is skipped; a coordinate is read
// after its commas become points; an empty designation becomes "н" and the
// running number; one double quote is taken off each end of a designation.
inline QList<ExportedPoint> readDelimitedPoints(const QByteArray& bytes) {
    QString text = decodeWindows1251(bytes);
    text.remove(QLatin1Char('\r'));
    QList<ExportedPoint> points;
    int running = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        while (line.startsWith(QLatin1Char(' '))) line.remove(0, 1);
        while (line.contains(QStringLiteral("  "))) line.replace(QStringLiteral("  "), QStringLiteral(" "));
        if (line.trimmed().isEmpty() || !line.contains(QLatin1Char('\t'))) continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 3) continue;
        ++running;
        QString designation = fields[0];
        if (designation.trimmed().isEmpty()) designation = QStringLiteral("н%1").arg(running);
        if (designation.size() > 1 && designation.startsWith(QLatin1Char('"'))) designation.remove(0, 1);
        if (designation.size() > 1 && designation.endsWith(QLatin1Char('"'))) designation.chop(1);
        const auto coordinate = [](QString field) { return ReadLeadingNumber(field.replace(QLatin1Char(','), QLatin1Char('.'))); };
        points.append({designation.trimmed(), coordinate(fields[1]), coordinate(fields[2])});
    }
    return points;
}

}  // namespace veredan::testing
