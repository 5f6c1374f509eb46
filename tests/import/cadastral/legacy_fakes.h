#pragma once

#include <QMap>
#include <QStringList>
#include <memory>

#include "common/style_pictures.h"
#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "drawing/document_point_numbers.h"
#include "drawing/new_point_styles.h"
#include "drawing/point_insertion_options.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/legacy_import_state.h"
#include "import/cadastral/parcel_geometry.h"
#include "import_fakes.h"
#include "platform/grid_model.h"
#include "platform/grid_update.h"
#include "platform/xml/xml_document.h"

namespace veredan::testing {

// The built-in definition with the keys of some fields replaced (old key, new key).
inline DocumentDefinition DefinitionWithKeys(const QList<std::pair<QString, QString>>& renamed) {
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    for (const auto& [from, to] : renamed) definition.sFieldKeys[definition.НомерЗакладки(from)] = to;
    return definition;
}

// The texts of a grid column below the caption row.
inline QStringList GridColumn(const GridModel& grid, int column) {
    QStringList texts;
    for (int row = 1; row < grid.rows(); ++row) texts << grid.textMatrix(row, column);
    return texts;
}

// What the path-driven reader needs to write: options, styles, numbers, pictures, flag.
struct LegacyWriteFixture {
    PointInsertionOptions options;
    NewPointStyles styles;
    ListedPointNumbers numbers;
    StyleImageLists pictures;
    GridUpdateFlag gridUpdating;
    ParcelWriteLinks links{options, styles, numbers, pictures, gridUpdating};
    ImportState state;
    LegacyImportState legacy;
};

// A ring of "number|x|y" items in the older name form: each an Ordinate in
// a unit of its own with its number as "Ord_Nmb" and, when given, the prefix
// as "Point_Pref".
inline QString OrdinateRing(const QStringList& points, const QString& prefix = QString()) {
    const QString prefixAttribute = prefix.isEmpty() ? QString() : QStringLiteral(" Point_Pref=\"%1\"").arg(prefix);
    QString xml = QStringLiteral("<Spatial_Element>");
    for (const QString& p : points) {
        const QStringList f = p.split(u'|');
        xml += QStringLiteral("<Spelement_Unit><Ordinate X=\"%2\" Y=\"%3\" Ord_Nmb=\"%1\"%4/></Spelement_Unit>")
                   .arg(f.value(0), f.value(1), f.value(2), prefixAttribute);
    }
    return xml + QStringLiteral("</Spatial_Element>");
}

// A spatial description of those rings.
inline QString EntitySpatial(const QString& rings) {
    return QStringLiteral("<Entity_Spatial>") + rings + QStringLiteral("</Entity_Spatial>");
}

inline std::unique_ptr<XmlDocument> ParseXml(const QString& xml) {
    auto document = std::make_unique<XmlDocument>();
    if (!document->loadBytes(xml.toUtf8()).ok()) return nullptr;
    return document;
}

}  // namespace veredan::testing
