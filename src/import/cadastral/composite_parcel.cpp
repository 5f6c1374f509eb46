/*
 * Walks the entries of a parcel's "CompositionEZ" element, lets the user tick some of them and
 * hands their geometry to the shared boundary writer. ImportState carries the data between steps:
 * the selection text goes to the dialog and back, the spatial reader fills the point and border
 * records, and WriteBoundaryTables takes them from there. With one target copy the records of the
 * ticked entries pile up and are written once; with separate tabs each entry gets its own read,
 * write and clear. Title fields and the neighbours table are filled straight from the entry's XML,
 * not from those records.
 */
#include "import/cadastral/composite_parcel.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "import/cadastral/area_text.h"
#include "import/cadastral/import_dialogs.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/parcel_geometry.h"
#include "import/cadastral/parcel_readers.h"
#include "import/cadastral/schema_drivers.h"
#include "import/cadastral/selection_list.h"
#include "import/cadastral/spatial_element_reader.h"
#include "import/cadastral/spatial_predicates.h"
#include "platform/grid_checks.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"

namespace veredan {

namespace {

const QString kEntitySpatial = QStringLiteral("EntitySpatial");

// A missing and an empty "CadastralNumber" are treated alike: with ordinal 3 either one gives
// "ЗУ3". The caller decides what the ordinal counts.
QString entryLabel(const XmlNode& entry, long long ordinal) {
    const QString number = entry.attribute(QStringLiteral("CadastralNumber")).value_or(QString());
    return number.isEmpty() ? QStringLiteral("ЗУ") + QString::number(ordinal) : number;
}

// The first child named "Areas" or "Area" decides the result, and the search ends there even when
// its formatted text is empty. The two names go to different formatters, so the branches are not
// interchangeable.
QString entryAreaText(const XmlNode& entry) {
    for (XmlNode child = entry.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement()) continue;
        const QString name = child.localName();
        if (name == QLatin1String("Areas")) return FormatAreaText(child, true, false);
        if (name == QLatin1String("Area")) return FormatAreaText2015(child, true, false);
    }
    return QString();
}

// The first "Neighbours" below the border's "Edge" children, its children's
// texts joined with ","; "" when there is none.
QString borderNeighbours(const XmlNode& border) {
    for (XmlNode edge = border.firstChild(); edge; edge = edge.nextSibling()) {
        // An "Edge" without a "Neighbours" child does not end the search; the next "Edge" is
        // tried. The first list found does end it, even when it has no element children and joins
        // to "".
        if (!edge.isElement() || edge.localName() != QLatin1String("Edge")) continue;
        for (XmlNode list = edge.firstChild(); list; list = list.nextSibling()) {
            if (!list.isElement() || list.localName() != QLatin1String("Neighbours")) continue;
            QStringList numbers;
            for (XmlNode number = list.firstChild(); number; number = number.nextSibling()) {
                if (number.isElement()) numbers << number.text();
            }
            return numbers.join(QLatin1Char(','));
        }
    }
    return QString();
}

}  // namespace

const std::vector<EntryFieldRow>& BuiltInEntryFields() {
    // The list is static because callers get a reference to it, also through the default argument
    // of ImportCompositeParcel. Being empty, it makes WriteEntryTitleFields write nothing.
    static const std::vector<EntryFieldRow> kNone;
    return kNone;
}

std::vector<NeighbourGroup> EntryNeighbourGroups(const XmlNode& entry) {
    std::vector<NeighbourGroup> groups;
    // The map holds indexes into groups rather than pointers, since push_back may move the
    // vector's elements. Groups keep the order in which their texts first occur.
    QHash<QString, std::size_t> groupOf;  // neighbours text -> its group, so that many borders stay linear
    for (XmlNode spatial = entry.firstChild(); spatial; spatial = spatial.nextSibling()) {
        if (!spatial.isElement() || spatial.localName() != kEntitySpatial) continue;
        for (XmlNode borders = spatial.firstChild(); borders; borders = borders.nextSibling()) {
            if (!borders.isElement() || borders.localName() != QLatin1String("Borders")) continue;
            for (XmlNode border = borders.firstChild(); border; border = border.nextSibling()) {
                if (!border.isElement()) continue;
                QString neighbours = borderNeighbours(border).trimmed();
                // An empty first number leaves a leading comma after the join: "" and "15" give
                // ",15", which becomes "15" here and so falls into the same group as a plain "15".
                // One comma is removed, not a run of them.
                if (neighbours.startsWith(QLatin1Char(','))) neighbours.remove(0, 1);
                if (neighbours.isEmpty()) continue;
                const QString first = border.attribute(QStringLiteral("Point1")).value_or(QString());
                const QString second = border.attribute(QStringLiteral("Point2")).value_or(QString());
                // Point1 "4" and Point2 "5" give "4-5"; without Point1 the segment is "5" alone.
                const QString segment = first.isEmpty() ? second : first + QLatin1Char('-') + second;
                const auto found = groupOf.constFind(neighbours);
                if (found == groupOf.constEnd()) {
                    groupOf.insert(neighbours, groups.size());
                    groups.push_back({neighbours, segment});
                    continue;
                }
                NeighbourGroup& group = groups[*found];
                // A group holding just "1-2" stays as it is when "1-2" comes again, while "2-3"
                // turns it into "1-2,2-3". A group whose first segment was empty takes the next
                // one without a comma in front.
                if (group.segments != segment) {
                    group.segments = group.segments.isEmpty() ? segment : group.segments + QLatin1Char(',') + segment;
                }
            }
        }
    }
    return groups;
}

void WriteNeighbourGroups(GridModel& grid, const std::vector<NeighbourGroup>& groups) {
    for (const NeighbourGroup& group : groups) {
        // An empty last row is filled before new ones are added, so a table with a heading and one
        // blank row gets its first group in that blank row. With fewer than two rows a row is
        // added first, which keeps row 0 from being overwritten. Rows already filled stay, and the
        // groups follow them.
        if (grid.rows() < 2 || !IsGridRowEmpty(&grid, grid.rows() - 1)) grid.addItem();
        const int row = grid.rows() - 1;
        grid.setTextMatrix(row, 2, group.neighbours);
        grid.setTextMatrix(row, 1, group.segments);
    }
    RenumberGridRows(grid, 2);
}

QString CadastralBlockOf(const QString& designation) {
    const QString trimmed = designation.trimmed();
    if (trimmed.isEmpty()) return QString();
    // A designation with fewer than three parts comes back whole: "77:01" stays "77:01". Empty
    // parts between colons are kept and counted.
    return trimmed.split(QLatin1Char(':')).mid(0, 3).join(QLatin1Char(':'));
}

void WriteEntryTitleFields(ImportHost& host, const std::vector<EntryFieldRow>& rows, int copy,
                           const QString& designation, const XmlNode& entry) {
    const QString sectionKind = host.selectedTabKey();
    QString lastArea;
    for (const EntryFieldRow& row : rows) {
        // Rows for other section kinds are passed over, and so are rows whose key gives no valid
        // field index. One list can therefore serve several kinds of section.
        if (row.sectionKind != sectionKind) continue;
        const int field = host.definition().НомерЗакладки(row.fieldKey);
        if (!isFieldIndex(field)) continue;
        const int element = elementNumber(copy, field);
        switch (row.source) {
        case EntryFieldRow::Source::BlockNumber:
            // A blank designation leaves the block field as it was, whereas the Designation case
            // below writes even a blank text.
            if (!designation.trimmed().isEmpty()) host.setFieldText(element, CadastralBlockOf(designation));
            break;
        case EntryFieldRow::Source::Designation:
            host.setFieldText(element, designation);
            break;
        case EntryFieldRow::Source::Area:
            if (const QString area = entryAreaText(entry); !area.isEmpty()) lastArea = area;
            // The field is written even when the entry has no area, so a text already in the copy
            // is replaced by "" rather than left standing beside another entry's number.
            host.setFieldText(element, lastArea);
            break;
        case EntryFieldRow::Source::Neighbours:
            if (GridModel* grid = host.grid(element)) WriteNeighbourGroups(*grid, EntryNeighbourGroups(entry));
            break;
        case EntryFieldRow::Source::Empty:
            host.setFieldText(element, QString());
            break;
        }
    }
}

bool ImportCompositeParcel(ImportSession& session, const XmlNode& parcel, ImportTarget& target, ParcelWriteLinks& links,
                           const std::vector<EntryFieldRow>& entryFields) {
    ImportState& state = session.state;
    ImportHost& host = session.host;
    // The records and counters are emptied before the composition is looked for, so a false answer
    // for a parcel without one still leaves the earlier geometry cleared.
    state.lSpatialElementCount = 0;
    state.bReadChildNodes = false;
    state.lBorderCount = 0;
    state.pointRecords.clear();
    state.borderRecords.clear();
    const QString parcelNumber = parcel.attribute(QStringLiteral("CadastralNumber")).value_or(QString());
    const XmlNode composition = FirstChildNamed(parcel, QStringLiteral("CompositionEZ"));
    if (!composition) return false;

    state.sChosenParts.clear();
    state.lImportedPointCount = 0;
    std::vector<XmlNode> listed;
    for (XmlNode entry = composition.firstChild(); entry; entry = entry.nextSibling()) {
        if (!entry.isElement()) continue;
        // A graphic target has no use for an entry without coordinates, so such an entry is not
        // offered. A text target does list it, which is why the presence of "EntitySpatial" is
        // tested again after the choice.
        if (state.bImportToGraphic && !HasEntitySpatialChild(entry)) continue;
        listed.push_back(entry);
        // Each entry goes into listed and sChosenParts together, so both keep the same order and a
        // selected position can index listed directly. Skipping an entry in just one of them would
        // import the wrong entries.
        AppendSelectionItem(state.sChosenParts, entryLabel(entry, static_cast<long long>(listed.size())));
    }
    if (listed.empty()) return false;
    state.sPartsParcelNumber = parcelNumber;
    // These flags hold for the duration of the dialog call. Both are lowered before the answer is
    // tested, so a cancel does not leave them set.
    state.bChoosingParts = true;
    state.bChoosingCompositeEntries = true;
    const bool confirmed = session.dialogs.chooseParcels(state, host);
    state.bChoosingParts = false;
    state.bChoosingCompositeEntries = false;
    if (!confirmed) return false;

    bool wrote = false;
    long long ordinal = 0;
    if (!state.bParcelsOnSeparateTabs) {
        // One copy takes the parcels: every ticked entry is a contour of its
        // table under its own designation, written in one go.
        for (const long long position : SelectionNumbers(state.sChosenParts)) {
            // The positions come back from text the dialog may have changed, so they are checked
            // against listed before being used as an index.
            if (position < 0 || position >= static_cast<long long>(listed.size())) continue;
            const XmlNode& entry = listed[std::size_t(position)];
            state.sContourName = entryLabel(entry, ++ordinal);
            if (const XmlNode spatial = FirstChildNamed(entry, kEntitySpatial)) {
                ReadSpatialElements(state, spatial, state.sContourName);
            }
        }
        // Nothing is cleared between entries in this branch, because this single call has to find
        // the records of all ticked entries together.
        return WriteBoundaryTables(session, target, links);
    }
    for (const long long position : SelectionNumbers(state.sChosenParts)) {
        state.lImportedPointCount = 0;
        if (position < 0 || position >= static_cast<long long>(listed.size())) continue;
        const XmlNode& entry = listed[std::size_t(position)];
        // The ordinal advances before the coordinates are checked, so a ticked entry without
        // "EntitySpatial" still uses up a number, as in the branch above.
        ++ordinal;
        state.sContourName = entryLabel(entry, ordinal);
        const XmlNode spatial = FirstChildNamed(entry, kEntitySpatial);
        if (!spatial) continue;
        ReadSpatialElements(state, spatial, state.bImportToGraphic ? state.sContourName : QString());
        QString key;
        // Comparing the tab count before and after shows whether a copy was really added. A new
        // tab counts as something written, even if the boundary tables then add nothing.
        const int tabsBefore = host.tabCount();
        host.ДобавитьРаздел(key, true);
        wrote |= host.tabCount() != tabsBefore;
        // The copy is read only after the section was added, since the title fields and the tables
        // below are both addressed by it. The lower bound of 1 keeps the copy number valid for
        // them.
        target.copy = std::max(1, host.selectedTabCopy());
        if (!state.bImportToGraphic) WriteEntryTitleFields(host, entryFields, target.copy, state.sContourName, entry);
        // The compound "|=" calls the writer on each pass; a short-circuit "wrote || ..." would
        // skip the tables once something had been written.
        wrote |= WriteBoundaryTables(session, target, links);
        // Without this clearing, the next entry's copy would also receive the points and borders
        // of this one.
        state.pointRecords.clear();
        state.borderRecords.clear();
        state.lSpatialElementCount = 0;
        state.lBorderCount = 0;
    }
    return wrote;
}

}  // namespace veredan
