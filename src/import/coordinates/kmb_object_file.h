#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

#include "import/coordinates/coordinate_file_content.h"

namespace veredan {

// One parcel of an object file: the caption line under its header and the
// number its header gives.
struct KmbParcel {
    QString caption;
    std::int32_t number = 0;
};

// An object file of the older sibling program: text lines (CR LF, LF or a
// lone CR), a signature line, the object kind "ОБРАТНАЯ", parcel headers
// ("УЧ" lines, each followed by its caption) and point lines ("ТЧ": parcel
// number, X, Y and designation in fields 1, 3, 4 and 6). Fields are cut at
// commas outside double quotes and lose their quotes, so a quoted
// "512,25" is one field and reads 512.25.
class KmbObjectFile {
public:
    explicit KmbObjectFile(const QByteArray& bytes);

    // Why the file cannot be imported ("" when it can): not an object file,
    // no point coordinates in it, or no parcel.
    const QString& refusal() const { return m_refusal; }
    const std::vector<KmbParcel>& parcels() const { return m_parcels; }
    // The points of the parcel with that number, in file order.
    CoordinateFileContent points(std::int32_t parcelNumber, qsizetype maxPoints = kMaxImportedPoints) const;

private:
    QString m_text;
    QList<QStringView> m_lines;
    QString m_refusal;
    std::vector<KmbParcel> m_parcels;
};

inline const QString kKmbNoParcelChosen = QStringLiteral("Не был выбран участок, импорт не выполнен.");

}  // namespace veredan
