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
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/legacy_import_state.h"
#include "import/cadastral/parcel_geometry.h"
#include "platform/grid_model.h"
#include "platform/grid_update.h"
#include "platform/xml_document.h"

namespace veredan::testing {

// A document of bare tables and texts by element over a definition the test
// may change (keys the built-in definition lacks). Counts grid-update raises.
class GridHost final : public ImportHost {
public:
    explicit GridHost(DocumentDefinition definition = DocumentDefinition::buildBuiltin())
        : m_definition(std::move(definition)) {}

    // A table of copy 1 of the field with that key: a caption row and one empty row.
    GridModel& addGrid(const QString& key, int columns = 12, int copy = 1) {
        auto grid = std::make_unique<GridModel>(2, columns);
        GridModel& ref = *grid;
        grids[elementNumber(copy, m_definition.НомерЗакладки(key))] = std::move(grid);
        return ref;
    }
    int element(const QString& key, int copy = 1) const { return elementNumber(copy, m_definition.НомерЗакладки(key)); }

    const DocumentDefinition& definition() const override { return m_definition; }
    int tabCount() const override { return 6; }
    QString selectedTabKey() const override { return QStringLiteral("Чертеж"); }
    QString selectedTabCaption() const override { return QStringLiteral("Чертеж"); }
    int selectedTabCopy() const override { return 1; }
    bool copyPresent(int, int copy) const override { return copy == 1; }
    void ДобавитьРаздел(QString&, bool) override {}
    void очиститьВкладку(const QString&, int) override {}
    void ОчиститьТаблицу(GridModel*) override {}
    void УбратьКомбо() override {}
    std::optional<QString> fieldText(int element) const override {
        return texts.contains(element) ? std::optional<QString>(texts.value(element)) : std::nullopt;
    }
    bool setFieldText(int element, const QString& text) override {
        texts.insert(element, text);
        return true;
    }
    std::optional<QDate> fieldDate(int) const override { return std::nullopt; }
    std::optional<bool> fieldChecked(int) const override { return std::nullopt; }
    GridModel* grid(int element) const override {
        const auto it = grids.find(element);
        return it == grids.end() ? nullptr : it->second.get();
    }
    void setGridUpdating(bool raised) override { gridUpdating = raised; }
    bool modified() const override { return false; }
    void setModified(bool) override {}
    void refreshTitle() override {}
    void rememberRecentFile() override {}
    void showStatus(const QString&) override {}

    QMap<int, QString> texts;
    std::map<int, std::unique_ptr<GridModel>> grids;
    bool gridUpdating = false;

private:
    DocumentDefinition m_definition;
};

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

// "name|x|y" items joined as Ordinate points of one ring in the older path
// form: each in a unit of its own with the given attributes.
inline QString PathRing(const QStringList& points) {
    QString xml = QStringLiteral("<Spatial_Element>");
    for (const QString& p : points) {
        const QStringList f = p.split(u'|');
        xml += QStringLiteral("<Spelement_Unit><Ordinate X=\"%2\" Y=\"%3\" Ord_Nmb=\"%1\" Point_Pref=\"н\"/>"
                              "</Spelement_Unit>")
                   .arg(f.value(0), f.value(1), f.value(2));
    }
    return xml + QStringLiteral("</Spatial_Element>");
}

inline std::unique_ptr<XmlDocument> ParseXml(const QString& xml) {
    auto document = std::make_unique<XmlDocument>();
    if (!document->loadBytes(xml.toUtf8()).ok()) return nullptr;
    return document;
}

}  // namespace veredan::testing
