/*
 * Turns the spatial descriptions of a parcel element into point records and writes them to a
 * points table. GeometryWalk visits the parcel's children in file order while ReadSpatialElements
 * gathers their points in the shared ImportState, and WriteParcelGeometry then prepares, numbers
 * and writes what was gathered. For a graphic target the prepared points of several parcels can
 * instead pile up in the state until WriteCollectedParcels writes them together.
 * ImportPartsOnSeparateTabs takes another route, with a new section copy and a write of its own
 * for each part. The steps depend on their order: contour starts are listed from the read points,
 * and numbering and writing both use those starts.
 */
#include "import/cadastral/parcel_geometry.h"

#include <iterator>

#include "common/contour_geometry.h"
#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "document/table_numbers.h"
#include "drawing/new_point_styles.h"
#include "drawing/point_insertion_options.h"
#include "drawing/point_numbering.h"
#include "drawing/point_writer.h"
#include "import/cadastral/border_records.h"
#include "import/cadastral/import_dialogs.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/import_targets.h"
#include "import/cadastral/parcel_readers.h"
#include "import/cadastral/parcel_title_fields.h"
#include "import/cadastral/schema_drivers.h"
#include "import/cadastral/selection_list.h"
#include "import/cadastral/spatial_element_reader.h"
#include "import/cadastral/spatial_predicates.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/grid_update.h"
#include "platform/prompts.h"

namespace veredan {

namespace {

const QString kSubParcels = QStringLiteral("SubParcels");
const QString kContours = QStringLiteral("Contours");

XmlNode spatialOf(const XmlNode& node, const ParcelSchemaNames& names) {
    return FirstChildNamed(node, names.spatial, names.otherSpatial);
}

// An empty second name switches the second comparison off, so a generation with one spelling
// accepts just that one.
bool isSpatial(const QString& localName, const ParcelSchemaNames& names) {
    return localName == names.spatial || (!names.otherSpatial.isEmpty() && localName == names.otherSpatial);
}

// The second attribute is consulted only when the first is absent. A first attribute that is
// present but empty is returned as it stands, and PartDesignation then treats it as no number.
std::optional<QString> recordNumber(const XmlNode& node, const ParcelSchemaNames& names) {
    auto number = node.attribute(names.recordNumber);
    if (!number && !names.otherRecordNumber.isEmpty()) number = node.attribute(names.otherRecordNumber);
    return number;
}

// Number "2" in parcel "5:1" gives "5:1(2)"; without a number attribute the contour shares the
// bare parcel number. The bracket matters later: writePreparedPoints recognises contour names by
// it when it clears parcel names.
QString contourDesignation(const XmlNode& contour, const QString& parcelNumber, const ParcelSchemaNames& names) {
    const auto number = recordNumber(contour, names);
    return number ? parcelNumber + QLatin1Char('(') + *number + QLatin1Char(')') : parcelNumber;
}

// Has three outcomes that PartDesignation and chooseParts tell apart: nothing when the part is no
// entry plot, an empty string when it is one without a number, and otherwise the plot's own
// number.
std::optional<QString> entryPlotNumber(const XmlNode& part) {
    const XmlNode entry = FirstChildNamed(part, QStringLiteral("Object_Entry"));
    if (!entry) return std::nullopt;
    return entry.attribute(QStringLiteral("CadastralNumber")).value_or(QString());
}

struct ChosenPart {
    XmlNode element;
    long long number = 0;  // 1-based position in the choice list
};

// Lists the parts of a container in the parts choice (a graphic target lists
// only parts with coordinates) and answers the ticked ones; a returned
// position names the listed part at that position. Nothing when the user
// cancelled; an empty list when no part was listed or ticked.
std::optional<std::vector<ChosenPart>> chooseParts(ImportSession& session, const XmlNode& container,
                                                   const QString& parcelNumber, bool entryRule,
                                                   const ParcelSchemaNames& names) {
    ImportState& state = session.state;
    // The list lives in the session state, so entries from an earlier parcel must go before new
    // ones are appended; the positions returned by the dialog would otherwise not match `listed`.
    state.sChosenParts.clear();
    std::vector<XmlNode> listed;
    for (XmlNode part = container.firstChild(); part; part = part.nextSibling()) {
        if (!part.isElement()) continue;
        if (state.bImportToGraphic && !HasEntitySpatialChild(part)) continue;
        listed.push_back(part);
        // Counted after the coordinate filter, so for a graphic target a fallback number is the
        // position among the listed parts, not among all children of the container.
        const long long m = static_cast<long long>(listed.size());
        const auto entry = entryRule ? entryPlotNumber(part) : std::nullopt;
        // This label is for the list only. An entry plot without a number is shown under the plain
        // parcel number here, while importPart later asks PartDesignation, which gives it the
        // fallback with "/чзу".
        const QString label =
            entry && entry->isEmpty() ? parcelNumber : PartDesignation(part, parcelNumber, m, entryRule, names);
        AppendSelectionItem(state.sChosenParts, QString::number(m) + QStringLiteral(" (") + label + QLatin1Char(')'));
    }
    std::vector<ChosenPart> chosen;
    // An engaged but empty result means "nothing to import", which callers treat differently from
    // a cancelled choice. The dialog is not opened for an empty list.
    if (listed.empty()) return chosen;
    // The dialog receives the state, so the parcel number and the mode flag have to be set before
    // it is called.
    state.sPartsParcelNumber = parcelNumber;
    state.bChoosingParts = true;
    if (!session.dialogs.chooseParcels(state, session.host)) return std::nullopt;
    // Ticked positions count from 0 while designations count from 1: ticking the second entry
    // gives p = 1, takes listed[1] and stores number 2, the same number the label showed.
    // Positions outside the list are dropped before they are used as an index.
    for (const long long p : SelectionNumbers(state.sChosenParts)) {
        if (p < 0 || p >= static_cast<long long>(listed.size())) continue;
        chosen.push_back({listed[std::size_t(p)], p + 1});
    }
    return chosen;
}

// Carries out the import of one parcel. It holds references to the session, target, links and
// names, so these must outlive it; ImportParcelGeometry uses it as a temporary within a single
// call.
class GeometryWalk {
public:
    GeometryWalk(ImportSession& session, const ImportTarget& target, bool singleParcel, ParcelWriteLinks& links,
                 const ParcelSchemaNames& names)
        : m_session(session), m_state(session.state), m_target(target), m_single(singleParcel), m_links(links),
          m_names(names) {}

    bool run(const XmlNode& parcel);

private:
    void readContours(const XmlNode& container);
    void readOwnSpatial(const XmlNode& spatial);
    bool readParts(const XmlNode& container);  // false: the user cancelled
    void importPart(const XmlNode& part, long long n, bool onlyPart, bool chosenMode);
    QString ownOrEmpty(const QString& designation, bool onlyOne) const;

    ImportSession& m_session;
    ImportState& m_state;
    const ImportTarget& m_target;
    bool m_single;
    ParcelWriteLinks& m_links;
    const ParcelSchemaNames& m_names;
    // Filled by run before the first child is visited, since each designation is built on it. It
    // is empty when the parcel has no CadastralNumber; a part then becomes, for example, "/чзу1".
    QString m_parcelNumber;
};

// Decides whether points keep their designation or get an empty one. A graphic target keeps it in
// every case. In other targets a parcel imported alone drops it when there is just one thing to
// name, and several parcels drop it when each has its own tab. So one part of a lone parcel gets
// "", while two parts stay "P/1" and "P/2".
QString GeometryWalk::ownOrEmpty(const QString& designation, bool onlyOne) const {
    if (m_single && onlyOne && !m_state.bImportToGraphic) return QString();
    if (m_single) return designation;
    if (m_state.bParcelsOnSeparateTabs && !m_state.bImportToGraphic) return QString();
    return designation;
}

void GeometryWalk::readContours(const XmlNode& container) {
    m_state.bReadChildNodes = false;
    // The flag governs the parcel's outline and its contours. The parts are not held back by it in
    // readParts, so they can be imported without the outline. bReadChildNodes is lowered before
    // this return, so the state is the same either way.
    if (!m_state.bImportParcelCoordinates) return;
    for (XmlNode contour = container.firstChild(); contour; contour = contour.nextSibling()) {
        if (!contour.isElement()) continue;
        m_state.sContourName = contourDesignation(contour, m_parcelNumber, m_names);
        if (const XmlNode spatial = spatialOf(contour, m_names)) ReadSpatialElements(m_state, spatial, m_state.sContourName);
    }
}

void GeometryWalk::readOwnSpatial(const XmlNode& spatial) {
    m_state.bReadChildNodes = false;
    if (!m_state.bImportParcelCoordinates) return;
    // A single land use keeps its number outright. For other parcels "only one" means that no
    // points were gathered so far, which makes the order of children matter: a description that
    // follows parts or contours with points keeps its number even when the parcel is imported
    // alone.
    const QString designation = m_state.bSingleLandUseParcel ? m_parcelNumber
                                                             : ownOrEmpty(m_parcelNumber, m_state.pointRecords.empty());
    ReadSpatialElements(m_state, spatial, designation);
}

// Reads one part's points; n serves as its number only when the part supplies none. The part
// number field is handled before the coordinates are looked for, so a chosen part without a
// spatial description can still fill it.
void GeometryWalk::importPart(const XmlNode& part, long long n, bool onlyPart, bool chosenMode) {
    // An entry plot's own number is used only for a single land use outside the late schema
    // import; readParts works out the same condition for the choice list, and the two must agree.
    const bool entryRule = m_state.bSingleLandUseParcel && !m_state.bLateSchemaImport;
    m_state.sContourName = PartDesignation(part, m_parcelNumber, n, entryRule, m_names);
    const QString sectionKey = m_session.host.selectedTabKey();
    // Only one chosen part goes into the field. The flag is raised just when setFieldText reports
    // success, so after a refusal the next chosen part tries again. Sections without such a field
    // give an empty key and field -1.
    if (chosenMode && !m_state.bPartNumberWritten) {
        const QString fieldKey = PartNumberFieldKey(sectionKey);
        const int field = fieldKey.isEmpty() ? -1 : m_session.host.definition().НомерЗакладки(fieldKey);
        if (isFieldIndex(field) && m_session.host.setFieldText(elementNumber(m_target.copy, field), m_state.sContourName)) {
            m_state.bPartNumberWritten = true;
        }
    }
    const XmlNode spatial = spatialOf(part, m_names);
    if (!spatial) return;
    // Only these two sections set the flag; in others it keeps the value it had. Where it is
    // raised, the next step keeps the part's designation without asking ownOrEmpty.
    if (sectionKey == QStringLiteral("ОбразуемыеУчастки") || sectionKey == QStringLiteral("УточняемыеУчастки")) {
        m_state.bReadChildNodes = !entryRule;
    }
    const QString designation = m_state.bReadChildNodes ? m_state.sContourName : ownOrEmpty(m_state.sContourName, onlyPart);
    ReadSpatialElements(m_state, spatial, designation);
}

// Mode 2 skips the parts, mode 0 takes all of them and other values open the choice. True means
// that the walk may go on with the parcel's remaining children, even when nothing was read here.
bool GeometryWalk::readParts(const XmlNode& container) {
    if (m_state.iPartsImportMode == 2) return true;
    // The parts of a single land use are left out of the parcel's own points in these cases. With
    // separate tabs, ImportPartsOnSeparateTabs is the function that gives each a copy of its own.
    if (m_state.bSingleLandUseParcel && (m_state.bLateSchemaImport || m_state.bParcelsOnSeparateTabs)) return true;
    if (m_state.iPartsImportMode == 0) {
        int childCount = 0;
        for (XmlNode c = container.firstChild(); c; c = c.nextSibling()) ++childCount;
        long long n = 1;
        for (XmlNode part = container.firstChild(); part; part = part.nextSibling()) {
            if (!part.isElement()) continue;
            importPart(part, n, childCount == 1, false);
            ++n;
        }
        return true;
    }
    // Chosen parts: the listed parts, in list order; a returned position names
    // the listed part at that position.
    const bool entryRule = m_state.bSingleLandUseParcel && !m_state.bLateSchemaImport;
    const std::optional<std::vector<ChosenPart>> chosen =
        chooseParts(m_session, container, m_parcelNumber, entryRule, m_names);
    if (!chosen) return false;
    // Whether a part is the only one depends on the number ticked, not listed: one tick out of
    // five counts as a lone part and may lose its designation in ownOrEmpty.
    for (const ChosenPart& part : *chosen) importPart(part.element, part.number, chosen->size() == 1, true);
    return true;
}

// The state is shared between parcels, so it is reset first; otherwise the points of the previous
// parcel would be written again with this one. A cancelled choice returns before the write, and
// points already read from earlier children then stay unwritten.
bool GeometryWalk::run(const XmlNode& parcel) {
    m_state.resetForParcelGeometry();
    m_parcelNumber = parcel.attribute(QStringLiteral("CadastralNumber")).value_or(QString());
    for (XmlNode child = parcel.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement()) continue;
        const QString name = child.localName();
        if (name == kSubParcels) {
            if (!readParts(child)) return false;
            // importPart may have raised the flag, and the children that follow describe the
            // parcel itself, not a part.
            m_state.bReadChildNodes = false;
        } else if (name == kContours) {
            readContours(child);
        } else if (isSpatial(name, m_names)) {
            readOwnSpatial(child);
        }
    }
    return WriteParcelGeometry(m_session, m_target, m_single, m_links);
}

// Finds the grid of the target's section copy, or null when the kind has no points table or the
// definition does not know its key. The field index is handed back too, because normalising the
// table's numbers needs it.
GridModel* targetTable(ImportSession& session, const ImportTarget& target, int& field) {
    const QString& key = target.targets.pointTable(target.kindIndex);
    field = key.isEmpty() ? -1 : session.host.definition().НомерЗакладки(key);
    return isFieldIndex(field) ? session.host.grid(elementNumber(target.copy, field)) : nullptr;
}

}  // namespace

QString PartNumberFieldKey(const QString& sectionKey) {
    if (sectionKey == QStringLiteral("ОбразуемыеУчастки")) return QStringLiteral("ОУНомерЧастиЗемУч");
    if (sectionKey == QStringLiteral("ИзмененныеУчастки")) return QStringLiteral("ИУНомерЧастиЗемУч");
    if (sectionKey == QStringLiteral("УточняемыеУчастки")) return QStringLiteral("УУНомерЧастГр");
    if (sectionKey == QStringLiteral("ОбразуемыеЧасти")) return QStringLiteral("ОбразЧастиОЧ");
    return QString();
}

// The title layout stays null because that layout is built from a document definition, which this
// shared static object does not have; ReadParcelTitleFields builds it on demand.
const ParcelSchemaNames& FirstGenerationParcelNames() {
    static const ParcelSchemaNames kNames{QStringLiteral("Entity_Spatial"), QStringLiteral("EntitySpatial"),
                                          QStringLiteral("Number_PP"), QStringLiteral("NumberRecord"), nullptr};
    return kNames;
}

// An entry plot's own number stands alone, without the parcel number. Other parts join the two:
// parcel "5:1" with record number "3" gives "5:1/3", and with no number and n = 2 it gives
// "5:1/чзу2". An entry plot without a number goes straight to the fallback; its record number is
// not consulted.
QString PartDesignation(const XmlNode& part, const QString& parcelNumber, long long n, bool singleLandUse,
                        const ParcelSchemaNames& names) {
    const QString fallback = parcelNumber + QStringLiteral("/чзу") + QString::number(n);
    if (singleLandUse) {
        if (const auto entry = entryPlotNumber(part)) return entry->isEmpty() ? fallback : *entry;
    }
    const auto number = recordNumber(part, names);
    if (!number || number->isEmpty()) return fallback;
    return parcelNumber + QLatin1Char('/') + *number;
}

bool ImportParcelGeometry(ImportSession& session, const XmlNode& parcel, const ImportTarget& target, bool singleParcel,
                          ParcelWriteLinks& links, const ParcelSchemaNames& names) {
    // writePreparedPoints uses kindIndex directly as an index into the column lists, so the range
    // is checked before any reading starts.
    if (parcel.isNull() || target.kindIndex < 0 || target.kindIndex >= ImportTargets::kCount) return false;
    return GeometryWalk(session, target, singleParcel, links, names).run(parcel);
}

namespace {

// Tells the shared writing code which kind of write it is doing. PartTables is kept out of
// collecting, leaves parcel names as read, takes the accuracy column of a graphic target from its
// definition and changes how boundary rows are written.
enum class GeometryStage { Parcel, PartTables };

// Axes, contour starts, north-west start and direction of the points read.
void preparePoints(ImportState& state, const PointInsertionOptions& options) {
    state.bContourReversed = false;
    // The swap has to come first: north-west and clockwise depend on which coordinate is which, so
    // normalising before it would pick the wrong start and direction.
    if (options.bSwapXY) SwapPointsXY(state.pointRecords);
    ListContourStarts(state.pointRecords, state.lContourStarts);
    NormalizeContours(state.pointRecords, state.lContourStarts, {options.bStartNorthWest, options.bClockwise},
                      state.bContoursReversed);
}

// Keeps a parcel's prepared points for the one write at the run's end.
void collectPreparedPoints(ImportState& state) {
    // Contour starts are positions in the parcel's own point list and must be shifted to the joint
    // list. With 10 points already collected, a start at 4 becomes 14. The offset is taken before
    // the new points are appended.
    const auto offset = static_cast<std::int32_t>(state.collectedPoints.size());
    for (const std::int32_t start : state.lContourStarts) state.collectedContourStarts.push_back(offset + start);
    state.collectedPoints.insert(state.collectedPoints.end(), std::make_move_iterator(state.pointRecords.begin()),
                                 std::make_move_iterator(state.pointRecords.end()));
    // The records were moved from and hold nothing usable, so both lists are emptied for the next
    // parcel.
    state.pointRecords.clear();
    state.lContourStarts.clear();
}

bool writePreparedPoints(ImportSession& session, const ImportTarget& target, bool singleParcel,
                         ParcelWriteLinks& links, GeometryStage stage);

// Without points it answers false and leaves bParcelWritten alone, so the caller can tell such a
// parcel from one that was handled. Callers must pass a target whose kindIndex is in range; it is
// not checked again here.
bool writeCollectedPoints(ImportSession& session, const ImportTarget& target, bool singleParcel,
                          ParcelWriteLinks& links, GeometryStage stage) {
    ImportState& state = session.state;
    if (state.pointRecords.empty()) return false;
    preparePoints(state, links.options);
    // Only whole parcels for a graphic target are held back, since a part on its own copy has a
    // table of its own. bParcelWritten is raised here because writePreparedPoints, which otherwise
    // raises it, runs only later for these points.
    if (state.bCollectParcelPoints && state.bImportToGraphic && stage == GeometryStage::Parcel) {
        collectPreparedPoints(state);
        state.bParcelWritten = true;
        return true;
    }
    return writePreparedPoints(session, target, singleParcel, links, stage);
}

bool writePreparedPoints(ImportSession& session, const ImportTarget& target, bool singleParcel,
                         ParcelWriteLinks& links, GeometryStage stage) {
    ImportState& state = session.state;
    int field = -1;
    GridModel* table = targetTable(session, target, field);
    // Numbering belongs to this step and not to preparePoints, so that collected parcels run
    // through one sequence instead of being numbered parcel by parcel. It also runs when there is
    // no table.
    NumberImportedPoints(state.pointRecords, state.lContourStarts, links.options, links.pointNumbers,
                         session.host.selectedTabKey());

    PointWriteSettings settings;
    settings.fromCurrentRow = links.options.bFromCurrentRow;
    settings.blankRowBetweenContours = links.options.bBlankRowAfterContour;
    const int k = target.kindIndex;
    settings.columns.pointName = target.targets.designationColumns[std::size_t(k)];
    settings.columns.x = target.targets.xColumns[std::size_t(k)];
    settings.columns.y = target.targets.yColumns[std::size_t(k)];
    if (state.bImportToGraphic) {
        // The default styles replace those in the records only when this flag is set; otherwise
        // the records go to the table with the styles they already carry.
        if (state.bXmlDefaultsAsked) {
            for (PointRecord& point : state.pointRecords) {
                point.symbol = links.styles.sNewPointSymbol;
                point.pointColor = links.styles.sNewPointColor;
                point.lineStyle = links.styles.sNewLineStyle;
                point.lineColor = links.styles.sNewLineColor;
            }
        }
        settings.columns.parcelName = 1;
        if (stage == GeometryStage::PartTables) {
            settings.columns.accuracyText = target.targets.accuracyColumns[std::size_t(k)];
        }
        settings.columns.symbol = 5;
        settings.columns.pointColor = 6;
        settings.columns.lineStyle = 7;
        settings.columns.lineColor = 8;
    } else {
        // With each parcel on its own tab the parcel name is redundant, but a contour name still
        // tells contours apart. So "P" and "P/2" are cleared and "P(2)" stays. This also clears
        // the number that readOwnSpatial keeps for a single land use.
        if (stage == GeometryStage::Parcel && !singleParcel && state.bParcelsOnSeparateTabs) {
            for (PointRecord& point : state.pointRecords) {
                if (!point.parcelName.contains(QLatin1Char('('))) point.parcelName.clear();
            }
        }
        settings.columns.monumentText = 5;
        settings.columns.accuracyText = 4;
    }
    bool wrote = false;
    if (table) {
        // Further points for the same table continue below the last row written. For another table
        // the default start of the settings applies.
        if (state.lastPointTable == table) settings.startRow = state.lNextPointRow;
        settings.progress = state.rowWriting;
        const PointWriteResult result = WritePointsToGrid(*table, state.pointRecords, state.lContourStarts, settings,
                                                          links.pictures, links.gridUpdating);
        // Leaving here skips the renumbering and the boundary rows, and bParcelWritten, the
        // remembered table and the next row stay as they were.
        if (result.cancelled) {
            // The caller puts the table back as it was.
            state.bRowWritingCancelled = true;
            return false;
        }
        wrote = result.pointsWritten > 0;
        // The position moves only when rows were really written, so an empty write does not
        // disturb where the next one continues.
        if (wrote) {
            state.lastPointTable = table;
            state.lNextPointRow = result.lastRow + 1;
        }
        if (!result.complete()) session.prompts.warn(PointShortfallMessage(result));
        NormalizeTableNumbers(table, session.host.definition(), field);
        RenumberGridRows(*table, 2);
    }
    state.bParcelWritten = true;
    // Boundary segments are not written for a graphic target, so its work ends here.
    if (state.bImportToGraphic || state.borderRecords.empty()) return wrote;
    OrderBordersByPoints(state);
    if (!table) return wrote;
    // The boundary rows follow the points: the next write starts where the
    // table's current row is.
    state.lastPointTable = nullptr;
    {
        GridUpdateGuard guard(links.gridUpdating);
        WriteBoundaryRows(*table, state.borderRecords, state.sMarkedPointNames, links.options.bBlankRowAfterContour,
                          stage == GeometryStage::PartTables);
    }
    // The boundary rows came after the first pass over the table, so numbers and row numbering are
    // brought up to date again.
    NormalizeTableNumbers(table, session.host.definition(), field);
    RenumberGridRows(*table, 2);
    return true;
}

}  // namespace

bool WriteParcelGeometry(ImportSession& session, const ImportTarget& target, bool singleParcel,
                         ParcelWriteLinks& links) {
    return writeCollectedPoints(session, target, singleParcel, links, GeometryStage::Parcel);
}

bool WriteCollectedParcels(ImportSession& session, const ImportTarget& target, ParcelWriteLinks& links) {
    ImportState& state = session.state;
    state.pointRecords = std::move(state.collectedPoints);
    state.lContourStarts = std::move(state.collectedContourStarts);
    // A moved-from vector has no guaranteed content, so both are cleared explicitly and the next
    // collecting run starts from zero, which its offsets rely on.
    state.collectedPoints.clear();
    state.collectedContourStarts.clear();
    if (state.pointRecords.empty()) return false;
    // Goes past preparePoints on purpose: these points were prepared parcel by parcel, and a
    // second pass would swap the axes back.
    const bool wrote = writePreparedPoints(session, target, false, links, GeometryStage::Parcel);
    state.pointRecords.clear();
    state.lContourStarts.clear();
    return wrote;
}

// The single-parcel argument has no effect here, because it is tested only for the Parcel stage.
bool WriteBoundaryTables(ImportSession& session, const ImportTarget& target, ParcelWriteLinks& links) {
    return writeCollectedPoints(session, target, false, links, GeometryStage::PartTables);
}

bool ImportPartsOnSeparateTabs(ImportSession& session, const XmlNode& parcel, const ImportTarget& target,
                               ParcelWriteLinks& links, const ParcelSchemaNames& names) {
    ImportState& state = session.state;
    ImportHost& host = session.host;
    if (parcel.isNull() || state.iPartsImportMode == 2) return false;
    // This route does not go through GeometryWalk::run and its reset, so leftovers of an earlier
    // parcel are removed here.
    state.lSpatialElementCount = 0;
    state.lBorderCount = 0;
    state.pointRecords.clear();
    state.borderRecords.clear();
    const QString parcelNumber = parcel.attribute(QStringLiteral("CadastralNumber")).value_or(QString());
    bool wrote = false;
    // One part into a new copy; false when the copy was refused.
    const auto importPart = [&](const XmlNode& part, long long n) {
        // A refused copy is recognised by the unchanged number of tabs, so the count has to be
        // taken before the call.
        const int tabsBefore = host.tabCount();
        QString key;
        host.ДобавитьРаздел(key, true);
        if (host.tabCount() == tabsBefore) {
            session.prompts.warn(QStringLiteral("Не удалось добавить раздел для части ") +
                                 PartDesignation(part, parcelNumber, n, true, names) +
                                 QStringLiteral(". Импорт остальных частей остановлен."));
            state.bImportFailed = true;
            return false;
        }
        // The new copy is itself a change to the document, so this holds even if the part brings
        // neither fields nor coordinates.
        wrote = true;
        // Built after the copy was added, so it points at the copy selected now and not at the one
        // the caller passed in. Copies count from 1.
        const ImportTarget copyTarget{target.targets, target.kindIndex, std::max(1, host.selectedTabCopy())};
        if (!state.bImportToGraphic) {
            // The |= evaluates its right side even when `wrote` is already true; a
            // short-circuiting || would skip the reading.
            wrote |= ReadParcelTitleFields(host, state, session.document.rootElement(), parcel,
                                           PartDesignation(part, parcelNumber, n, true, names), part, names.titleLayout);
        }
        const XmlNode spatial = spatialOf(part, names);
        // A part without coordinates is no failure: its copy stays and the import goes on with the
        // next part.
        if (!spatial) return true;
        // The write leaves the point list filled for a text target, so without this each copy
        // would also receive the points of the parts before it.
        state.pointRecords.clear();
        state.lImportedPointCount = 0;
        state.lSpatialElementCount = 0;
        state.lBorderCount = 0;
        state.borderRecords.clear();
        ReadSpatialElements(state, spatial, QString());
        wrote |= WriteBoundaryTables(session, copyTarget, links);
        return true;
    };
    for (XmlNode container = parcel.firstChild(); container; container = container.nextSibling()) {
        if (!container.isElement() || container.localName() != kSubParcels) continue;
        if (state.iPartsImportMode == 0) {
            long long n = 1;
            for (XmlNode part = container.firstChild(); part; part = part.nextSibling()) {
                if (!part.isElement()) continue;
                if (!importPart(part, n++)) return wrote;
            }
            continue;
        }
        const std::optional<std::vector<ChosenPart>> chosen = chooseParts(session, container, parcelNumber, true, names);
        // Copies made for an earlier container stay in the document, so a cancelled choice answers
        // with what was written so far instead of false.
        if (!chosen) return wrote;
        for (const ChosenPart& part : *chosen) {
            if (!importPart(part.element, part.number)) return wrote;
        }
    }
    return wrote;
}

}  // namespace veredan
