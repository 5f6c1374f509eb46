/*
 * Reads the stored type id and unpacks just the three Qt list types, handing each to the header's
 * template, so no other content is converted.
 */
#include "common/array_bounds.h"

#include <QStringList>
#include <QVariantList>

namespace veredan {

int GetArrayUpperBound(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QVariantList:
        return GetArrayUpperBound(value.toList());
    case QMetaType::QStringList:
        return GetArrayUpperBound(value.toStringList());
    case QMetaType::QByteArrayList:
        return GetArrayUpperBound(value.value<QByteArrayList>());
    default:
        return -1;
    }
}

}  // namespace veredan
