#include "import/cadastral/single_land_use.h"

namespace veredan {

bool IsSingleLandUseParcel(const XmlNode& parcel) {
    if (!parcel.isElement()) return false;
    const QString singleLandUse = QStringLiteral("02");
    if (const std::optional<QString> name = parcel.attribute(QStringLiteral("Name"))) return *name == singleLandUse;
    for (XmlNode child = parcel.firstChild(); child; child = child.nextSibling()) {
        if (child.isElement() && child.localName() == QLatin1String("Name")) return child.text() == singleLandUse;
    }
    return false;
}

}  // namespace veredan
