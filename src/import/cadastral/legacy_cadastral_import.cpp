#include "import/cadastral/legacy_cadastral_import.h"

#include <utility>
#include <vector>

#include "common/numbers.h"
#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "drawing/point_writer.h"
#include "import/cadastral/import_command.h"
#include "import/cadastral/import_dialogs.h"
#include "import/cadastral/import_file_choice.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_lookups.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/legacy_import_state.h"
#include "import/cadastral/legacy_parcel_reader.h"
#include "import/cadastral/xml_selections.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/prompts.h"
#include "platform/xml/xml_document.h"

namespace veredan {

namespace {

const QString kExtractRoot = QStringLiteral("Region_Cadastr_Vidimus_KV");
const QString kPlanRoot = QStringLiteral("Region_Cadastr");
const QString kParcels = QStringLiteral("//Parcel");
const QString kOffspringParcels = QStringLiteral("//OffspringParcel");
const QString kChoiceCaption = QStringLiteral("Импорт сведений");

// What the user answered to the filled-section question; carried out only
// once the import is sure to go on.
enum class FilledSection { Untouched, Clear, NewCopy, Append };

// The parcels chosen: every "Parcel" element, or one element (none when the
// file has no parcel to take).
struct ParcelChoice {
    bool every = false;
    XmlNode parcel;
};

// The entries of the parcel choice. Tags name what an entry imports: 0 every
// parcel, 1..N the parcel at that position of "//Parcel" (from 1), above N
// the offspring parcel at tag - N - 1 of "//OffspringParcel". Each parcel is
// listed under its own cadastral number; a parcel without one is not listed.
std::vector<std::pair<QString, int>> parcelEntries(XmlSelections& selections) {
    std::vector<std::pair<QString, int>> entries{{kLegacyAllParcelsEntry, 0}};
    const auto add = [&entries](const std::vector<XmlSelectedItem>& items, long long firstTag) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto number = items[i].element.attribute(QStringLiteral("CadastralNumber"));
            if (number) entries.emplace_back(*number, int(firstTag + (long long)i));
        }
    };
    const std::vector<XmlSelectedItem>& parcels = selections.select(kParcels);
    add(parcels, 1);
    add(selections.select(kOffspringParcels), (long long)parcels.size() + 1);
    return entries;
}

ParcelChoice chosenByTag(XmlSelections& selections, int tag) {
    const long long parcels = selections.count(kParcels);
    if (tag <= 0) return {true, XmlNode()};
    if (tag <= parcels) return {false, selections.item(kParcels, tag - 1).element};
    return {false, selections.item(kOffspringParcels, tag - parcels - 1).element};
}

// Asks for the parcel when the file offers a choice; nothing when cancelled.
std::optional<ParcelChoice> chooseParcel(LegacyImportEnvironment& environment, XmlSelections& selections) {
    const long long parcels = selections.count(kParcels);
    const long long offspring = selections.count(kOffspringParcels);
    if (parcels > 1 || offspring > 1 || (parcels == 1 && offspring == 1)) {
        int tag = 0;
        if (!environment.dialogs.chooseOne(kChoiceCaption, parcelEntries(selections), tag)) return std::nullopt;
        return chosenByTag(selections, tag);
    }
    return ParcelChoice{false, selections.first(kParcels).element};
}

FilledSection askAboutFilledSection(LegacyImportEnvironment& environment) {
    ImportHost& host = environment.file.host;
    if (!LegacySectionHasData(host, host.selectedTabCaption())) return FilledSection::Untouched;
    const Answer answer = environment.file.prompts.message(
        {kLegacyFilledSectionQuestion, MessageButtons::YesNoCancel, MessageIcon::Question, 1});
    if (answer == Answer::Yes) return FilledSection::Clear;
    if (answer == Answer::No) return FilledSection::NewCopy;
    return FilledSection::Append;
}

// Carries out the answer to the filled-section question; a new copy becomes
// the target (the selected tab's copy, also when the copy was refused).
void applyFilledSection(ImportHost& host, FilledSection answer, const QString& sectionKey, LegacyImportTarget& target) {
    if (answer == FilledSection::Clear) {
        host.очиститьВкладку(sectionKey, target.copy);
    } else if (answer == FilledSection::NewCopy) {
        QString key;
        host.ДобавитьРаздел(key, false);
        target.copy = std::max(1, host.selectedTabCopy());
    }
}

int columnOf(double column) { return int(RoundHalfEven(column, 0)); }

// Writes one row a point from the grid's last row on (a new row when any of
// the four columns of the last row holds text); answers the points written.
PointWriteResult writeLegacyRows(ImportHost& host, GridModel& grid, const std::vector<PointRecord>& points,
                                 const LegacyImportTarget& target) {
    const int columns[] = {target.pointNameColumn, columnOf(target.xColumn), columnOf(target.yColumn),
                           target.contourColumn};
    // Column 0 holds the row numbers: a column below 1 is not written.
    const auto set = [&grid](int row, int column, const QString& text) {
        if (column >= 1) grid.setTextMatrix(row, column, text);
    };
    PointWriteResult result;
    result.pointCount = std::int32_t(points.size());
    const int last = grid.rows() - 1;
    bool lastRowUsed = last < 1;  // the caption row is never written over
    for (const int column : columns) {
        lastRowUsed = lastRowUsed || (column >= 1 && !grid.textMatrix(last, column).isEmpty());
    }
    const int first = std::max(1, lastRowUsed ? last + 1 : last);
    const long long wanted = std::min<long long>(first + (long long)points.size(), std::max(target.maxDataRows, 0) + 1LL);
    host.setGridUpdating(true);
    if (wanted > grid.rows()) grid.setRows(int(wanted));
    const int rows = int(std::max<long long>(0, std::min<long long>(grid.rows(), wanted) - first));
    for (int i = 0; i < rows; ++i) {
        const PointRecord& point = points[std::size_t(i)];
        const int row = first + i;
        set(row, columns[0], point.pointName);
        set(row, columns[1], NumberToText(point.x));
        set(row, columns[2], NumberToText(point.y));
        set(row, columns[3], point.parcelName);
    }
    RenumberGridRows(grid, 2);
    host.setGridUpdating(false);
    result.pointsWritten = rows;
    return result;
}

}  // namespace

bool LegacySectionHasData(const ImportHost& host, const QString& tabCaption) {
    return SectionCopyHasData(host, tabCaption, tabCaption);
}

QString LegacyRootRefusal(const QString& rootName, bool extractMode) {
    const QString& wanted = extractMode ? kExtractRoot : kPlanRoot;
    const QString& other = extractMode ? kPlanRoot : kExtractRoot;
    if (rootName == wanted) return QString();
    if (rootName == other) return extractMode ? kLegacyPlanInsteadOfExtractMessage : kLegacyExtractInsteadOfPlanMessage;
    return kLegacyNotExtractMessage;
}

void ImportLegacyCadastralXml(LegacyImportEnvironment& environment, LegacyImportTarget& target) {
    ImportHost& host = environment.file.host;
    Prompts& prompts = environment.file.prompts;
    const QString sectionKey = host.selectedTabKey();
    const FilledSection filled = askAboutFilledSection(environment);
    const auto notDone = [&host] { host.showStatus(kImportNotDoneStatus); };

    XmlDocument document;
    ImportFileChoice file = environment.file;
    file.lowerGridUpdatingOnCancel = false;
    if (!ChooseAndLoadImportFile(file, document)) return;
    if (const QString refusal = LegacyRootRefusal(document.rootElement().name(), target.extractMode);
        !refusal.isEmpty()) {
        prompts.warn(refusal);
        return notDone();
    }

    XmlSelections selections(document);
    const std::optional<ParcelChoice> choice = chooseParcel(environment, selections);
    if (!choice) return notDone();
    target.extractMode = true;
    if (!environment.dialogs.showInsertionOptions(environment.state)) return notDone();

    ImportState& state = environment.state;
    LegacyImportState& legacy = environment.legacy;
    legacy.lLegacyPointCount = 0;
    state.pointRecords.clear();
    if (choice->every) {
        for (const XmlSelectedItem& parcel : selections.select(kParcels))
            ReadLegacyParcel(state, legacy, parcel.element);
    } else if (choice->parcel) {
        ReadLegacyParcel(state, legacy, choice->parcel);
    }

    const DocumentDefinition& definition = host.definition();
    const int field = definition.НомерЗакладки(target.tableKey);
    const bool table = isFieldIndex(field) && definition.sFieldControlKinds.value(field) == QStringLiteral("Таблица");
    if (state.pointRecords.empty() || !table) return notDone();
    if (filled != FilledSection::NewCopy && !host.grid(elementNumber(target.copy, field))) return notDone();

    const int tabsBefore = host.tabCount();
    applyFilledSection(host, filled, sectionKey, target);
    const bool changed = filled == FilledSection::Clear || host.tabCount() != tabsBefore;
    GridModel* grid = host.grid(elementNumber(target.copy, field));
    const PointWriteResult written =
        grid ? writeLegacyRows(host, *grid, state.pointRecords, target) : PointWriteResult{};
    if (changed || written.pointsWritten > 0) {
        host.setModified(true);
        host.refreshTitle();
        host.rememberRecentFile();
    }
    if (!grid || !written.complete()) {
        if (grid) prompts.warn(PointShortfallMessage(written));
        return notDone();
    }
    host.showStatus(kImportDoneStatus);
}

}  // namespace veredan
