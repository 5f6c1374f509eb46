#include "import/cadastral/import_driver.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "common/large_buffers.h"
#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "document/table_limits.h"
#include "document/table_numbers.h"
#include "drawing/new_point_styles.h"
#include "import/cadastral/cadastral_plan_import.h"
#include "import/cadastral/first_generation_driver.h"
#include "import/cadastral/import_command.h"
#include "import/cadastral/import_dialogs.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_lookups.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/neighbour_tables.h"
#include "import/cadastral/parcel_candidates.h"
#include "import/cadastral/parcel_readers.h"
#include "import/cadastral/selection_list.h"
#include "import/cadastral/single_land_use.h"
#include "import/cadastral/spatial_element_reader.h"
#include "import/cadastral/target_section.h"
#include "platform/grid_checks.h"
#include "platform/grid_snapshot.h"
#include "platform/long_work.h"
#include "platform/prompts.h"

namespace veredan {

namespace {

const QString kParcelImportStageText = QStringLiteral("Импорт участков...");

QString filledSectionQuestion(const QString& caption, bool multiCopy) {
    return QStringLiteral("В разделе \"") + caption + QLatin1Char('"') +
           (multiCopy ? QStringLiteral(
                            " данные уже заполнены. Очистить все имеющиеся данные - нажмите \"Да\", некоторые "
                            "значения полей будут перезаписаны - \"Нет\", добавить новый раздел - \"Отмена\".")
                      : QStringLiteral(
                            " данные уже заполнены. Очистить все имеющиеся данные - нажмите \"Да\", некоторые "
                            "значения полей будут перезаписаны - \"Нет\", отменить импорт - \"Отмена\"."));
}

// What the answer about data already in the target asks for, carried out
// only once the import is confirmed.
enum class SettledData { Keep, ClearTable, ClearCopy, AddCopy };

// Raises bLateSchemaImport for the life of the newest driver's run, so that
// it is clear again after every return.
class LateSchemaGuard {
public:
    LateSchemaGuard(ImportState& state, bool raise) : m_state(state), m_raised(raise) {
        if (m_raised) m_state.bLateSchemaImport = true;
    }
    ~LateSchemaGuard() {
        if (m_raised) m_state.bLateSchemaImport = false;
    }
    LateSchemaGuard(const LateSchemaGuard&) = delete;
    LateSchemaGuard& operator=(const LateSchemaGuard&) = delete;

private:
    ImportState& m_state;
    bool m_raised;
};

class DriverRun {
public:
    DriverRun(ImportSession& session, ImportGeneration generation, ImportDriverLinks links)
        : m_session(session), m_state(session.state), m_host(session.host), m_generation(generation),
          m_readers(links.readers), m_styles(links.styles), m_plan(links.plan) {}

    void run(int kindCode);

private:
    bool newest() const { return m_generation == ImportGeneration::Newest; }
    bool singleLandUse(const XmlNode& parcel) const;
    void updateNeighbourTables();
    // The plan's own objects; false when the run ends here (cancelled, or
    // nothing imported at all).
    bool importPlan(int kindCode, bool afterParcels);
    bool acceptTarget(int kindCode);
    bool settleExistingData();
    bool askOptionsAndChoice();
    bool commitSettledData();
    void importParcels();
    void importOneParcel();
    void importSeveralParcels();
    bool gathersParcels() const;
    bool collectSeveralParcels();
    enum class WatchedWrite { Written, Refused, Cancelled };
    WatchedWrite writeCollectedParcelsWatched();
    void writeCollectedParcels();
    void normalizeTableNumbers();
    void endCancelled();
    void finish();
    void fail();
    void endWithNothingImported();

    int selectedCopy() const { return std::max(1, m_host.selectedTabCopy()); }
    GridModel* pointTable() const;
    bool addCopy();

    ImportSession& m_session;
    ImportState& m_state;
    ImportHost& m_host;
    ImportGeneration m_generation;
    ParcelReaders& m_readers;
    NewPointStyles& m_styles;
    CadastralPlanImport* m_plan;
    const ImportTargets m_targets;
    QString m_key;
    QString m_caption;
    int m_section = -1;
    int m_kindIndex = -1;
    int m_copy = 1;
    SettledData m_settled = SettledData::Keep;
    bool m_wrote = false;     // the document changed (cleared, a copy added, data imported)
    bool m_imported = false;  // data of the file went into the document
};

GridModel* DriverRun::pointTable() const { return TargetPointTable(m_host, m_targets, m_kindIndex, m_copy); }

bool DriverRun::addCopy() {
    if (!AddSectionCopy(m_host, m_copy)) return false;
    m_wrote = true;
    return true;
}

void DriverRun::fail() {
    m_state.bImportFailed = true;
    // Cancel during the listing ends every generation alike.
    m_host.showStatus(newest() && !m_state.bListingCancelled ? kImportFailedStatus : kImportNotDoneStatus);
}

// A run whose readers wrote nothing is no success, whatever it cleared or
// added on the way (which still marks the document).
void DriverRun::endWithNothingImported() {
    if (m_wrote) m_host.setModified(true);
    m_state.bImportFailed = true;
    m_state.bNothingImported = true;
    m_host.showStatus(kImportNotDoneStatus);
}

bool DriverRun::singleLandUse(const XmlNode& parcel) const {
    if (newest()) return IsSingleLandUseParcel(parcel);
    return parcel.attribute(QStringLiteral("Name")).value_or(QString()) == QLatin1String("02");
}

void DriverRun::updateNeighbourTables() {
    UpdateParcelNeighbourTables(m_host, BuiltInNeighbourTables(), m_key, m_copy);
}

bool DriverRun::importPlan(int kindCode, bool afterParcels) {
    if (m_generation == ImportGeneration::First) return afterParcels;
    const bool planTarget = newest() ? m_state.bImportToGraphic
                                     : kindCode == 0 && m_section >= 0 &&
                                           m_section < int(m_host.definition().bRasterSectionKinds.size()) &&
                                           m_host.definition().bRasterSectionKinds[m_section];
    if (!planTarget || !m_plan) return afterParcels;
    if (newest()) m_copy = selectedCopy();
    ImportTarget target{m_targets, m_kindIndex, m_copy};
    const std::function<bool()> settleTarget = [this, afterParcels] { return afterParcels || commitSettledData(); };
    const PlanImportOutcome outcome = m_plan->importPlanObjects(m_session, target, afterParcels, settleTarget);
    m_copy = target.copy;
    if (outcome == PlanImportOutcome::Cancelled) {
        // A plan cancelled after the parcels keeps them, and the import of the
        // parcels succeeded: it ends as a successful import.
        m_state.bImportFailed = !afterParcels;
        return afterParcels;
    }
    if (outcome == PlanImportOutcome::Imported) {
        m_wrote = true;
        m_imported = true;
    }
    return afterParcels || outcome == PlanImportOutcome::Imported;
}

bool DriverRun::acceptTarget(int kindCode) {
    m_key = m_host.selectedTabKey();
    m_caption = m_host.selectedTabCaption();
    m_kindIndex = m_targets.kindIndexOf(m_key);
    if (m_kindIndex < 0) {
        m_session.prompts.warn(LaterSchemaRefusal(m_generation, m_caption, kindCode));
        return false;
    }
    m_section = m_host.definition().НомерРаздела(m_key);
    m_copy = selectedCopy();
    if (m_generation == ImportGeneration::First && !m_host.copyPresent(m_section, m_copy)) {
        QString key;
        m_host.ДобавитьРаздел(key, true);
        m_copy = selectedCopy();
    }
    return true;
}

bool DriverRun::settleExistingData() {
    m_host.УбратьКомбо();
    m_state.bImportToGraphic = m_host.isGraphicKind(m_section);
    const bool multiCopy = m_host.isMultiCopyKind(m_section);
    if (m_state.bImportToGraphic) {
        if (IsGridEmpty(pointTable(), 0)) return true;
        switch (AskAboutFilledPointTable(m_session.prompts, m_host, m_section, m_copy)) {
        case FilledTableChoice::Keep:
            return true;
        case FilledTableChoice::Clear:
            m_settled = SettledData::ClearTable;
            return true;
        case FilledTableChoice::AddCopyLater:
            m_settled = SettledData::AddCopy;
            return true;
        case FilledTableChoice::CopyAdded:
            m_wrote = true;
            return true;
        case FilledTableChoice::Refused:
            return false;
        }
        return true;
    }
    if (!SectionCopyHasData(m_host, m_caption, m_key)) return true;
    const Answer answer = m_session.prompts.message(
        {filledSectionQuestion(m_caption, multiCopy), MessageButtons::YesNoCancel, MessageIcon::Question, 1});
    if (answer == Answer::Yes) m_settled = SettledData::ClearCopy;
    if (answer != Answer::Cancel) return true;
    if (!multiCopy) return false;
    m_settled = SettledData::AddCopy;
    return true;
}

bool DriverRun::askOptionsAndChoice() {
    if (!m_session.dialogs.showInsertionOptions(m_state)) return false;
    if (m_state.bImportToGraphic && !m_state.bXmlDefaultsAsked) {
        // A cancelled styles dialog keeps the styles chosen before.
        m_session.dialogs.chooseDefaultStyles(m_styles.sNewPointSymbol, m_styles.sNewPointColor,
                                              m_styles.sNewLineStyle, m_styles.sNewLineColor);
        m_state.bXmlDefaultsAsked = true;
    }
    m_state.sChosenParts.clear();
    m_state.iCandidateKind = ChooseParcels(m_session);
    m_state.resetAfterCandidates();
    if (m_state.bListingCancelled) return false;
    // Without a parcel the later generations may still import a plan's own objects.
    return m_state.iCandidateKind != 2 || m_generation != ImportGeneration::First;
}

bool DriverRun::commitSettledData() {
    switch (m_settled) {
    case SettledData::Keep:
        return true;
    case SettledData::ClearTable:
        m_host.ОчиститьТаблицу(pointTable());
        m_wrote = true;
        return true;
    case SettledData::ClearCopy:
        m_host.очиститьВкладку(m_key, m_copy);
        m_wrote = true;
        return true;
    case SettledData::AddCopy:
        return addCopy();
    }
    return true;
}

void DriverRun::importOneParcel() {
    m_state.bPartNumberWritten = false;
    const ParcelAtIndex parcel = ParcelByIndex(m_session.selections, SingleSelectionNumber(m_state.sChosenParcels));
    m_state.bOffspringParcel = parcel.offspring;
    m_state.bSingleLandUseParcel = singleLandUse(parcel.element);
    m_state.resetForParcel();
    m_host.showStatus(QStringLiteral("Импорт участка..."));
    if (parcel.element.isNull()) return;
    const ImportTarget target{m_targets, m_kindIndex, m_copy};
    if (!m_state.bImportToGraphic) {
        m_imported |= m_readers.readParcelTitleFields(m_session, parcel.element, XmlNode(), target);
    }
    // The newest generation reads a single land use's own geometry like any
    // parcel's; its composite entries follow, on copies of their own or, when
    // the parcels go to one copy, into that copy.
    if (newest()) m_state.bSingleLandUseParcel = false;
    m_imported |= m_readers.importParcelGeometry(m_session, parcel.element, target, true);
    if (newest()) m_state.bSingleLandUseParcel = IsSingleLandUseParcel(parcel.element);
    if (newest() && !m_state.bImportToGraphic) updateNeighbourTables();
    if (m_state.bSingleLandUseParcel && (m_state.bParcelsOnSeparateTabs || newest())) {
        m_imported |= m_readers.importPartsOnSeparateTabs(m_session, parcel.element, target);
    }
    m_wrote |= m_imported;
}

// Several parcels into a graphic target's one table, with no question per
// parcel: read first, with progress and Cancel, then written in one go.
bool DriverRun::gathersParcels() const {
    return m_state.iCandidateKind == 1 && m_state.bImportToGraphic && !m_state.bParcelsOnSeparateTabs &&
           m_state.iPartsImportMode != 1;
}

// Reads the chosen parcels' points without touching the document, through
// the long-work runner ("Импорт участков...", parcels done of all). False
// when Cancel was pressed: nothing is kept.
namespace {

// Sizes the list of collected points once, from the first parcels' mean,
// for all the parcels chosen (never beyond a table's rows). Growing it by
// doubling moves every point several times into fresh memory, which costs
// more than the reading on a plan of 20 000 parcels; the reservation is only
// address space until points are written into it, backed by large pages
// where the system has them.
void reserveForAllParcels(std::vector<PointRecord>& points, qint64 parcelsRead, qint64 parcelsChosen) {
    const qint64 perParcel = (qint64(points.size()) + parcelsRead - 1) / parcelsRead;
    const qint64 expected = std::min<qint64>(perParcel * parcelsChosen + perParcel, kMaxTableRows);
    if (expected <= qint64(points.size())) return;
    points.reserve(std::size_t(expected));
    AdviseLargePages(points);
}

}  // namespace

bool DriverRun::collectSeveralParcels() {
    const std::vector<long long> indexes = SelectionNumbers(m_state.sChosenParcels);
    m_state.collectedPoints.clear();
    m_state.collectedContourStarts.clear();
    m_state.bParcelWritten = false;
    bool cancelled = false;
    const auto work = [&](WorkProgress& progress) {
        progress.beginStage(kParcelImportStageText, qint64(indexes.size()));
        qint64 done = 0;
        bool reserved = false;
        for (const long long index : indexes) {
            if (progress.cancelRequested()) {
                cancelled = true;
                return;
            }
            m_state.resetForParcel();
            const ParcelAtIndex parcel = ParcelByIndex(m_session.selections, index);
            m_state.bOffspringParcel = parcel.offspring;
            if (!parcel.element.isNull()) {
                const ImportTarget target{m_targets, m_kindIndex, m_copy};
                m_readers.importParcelGeometry(m_session, parcel.element, target, false);
            }
            ++done;
            if (!reserved && !m_state.collectedPoints.empty()) {
                reserveForAllParcels(m_state.collectedPoints, done, qint64(indexes.size()));
                reserved = true;
            }
            progress.advance(done);
        }
    };
    m_state.bCollectParcelPoints = true;
    GivenOrInlineRunner runner(m_session.longWork);
    bool finished = false;
    try {
        finished = runner.run(work);
    } catch (...) {
        m_state.bCollectParcelPoints = false;
        throw;
    }
    m_state.bCollectParcelPoints = false;
    if (finished && !cancelled) return true;
    m_state.collectedPoints.clear();
    m_state.collectedContourStarts.clear();
    m_state.resetForParcel();
    return false;
}

// Clears or adds what the answer about the filled table asked for, then
// writes the collected rows: on the window's thread, which owns the table,
// through the long-work runner ("Запись строк в таблицу...", rows written of
// all). Cancel at any moment before the runner returns puts the plan back as
// it was: the table as it stood, a copy added for the rows taken back again,
// the modified mark as it was.
DriverRun::WatchedWrite DriverRun::writeCollectedParcelsWatched() {
    GridModel* table = pointTable();
    std::optional<GridSnapshot> saved;
    if (table) saved.emplace(*table);
    const bool modifiedBefore = m_host.modified();
    const int copyBefore = m_copy;
    const int copiesBefore = m_host.copyCount(m_section);
    bool committed = true;
    bool copyAdded = false;
    m_state.bRowWritingCancelled = false;
    const auto work = [&](WorkProgress& progress) {
        // A Cancel pressed as the parcels' reading ended: nothing is begun.
        if (progress.cancelRequested()) return;
        const bool addsCopy = m_settled == SettledData::AddCopy;
        if (!commitSettledData()) {
            committed = false;
            return;
        }
        if (addsCopy) {
            copyAdded = true;
            table = pointTable();
            saved.reset();
        }
        m_state.rowWriting = &progress;
        writeCollectedParcels();
    };
    GivenOrInlineRunner runner(m_session.longWork);
    bool finished = false;
    try {
        finished = runner.runHere(work);
    } catch (...) {
        m_state.rowWriting = nullptr;
        throw;
    }
    m_state.rowWriting = nullptr;
    if (!committed) return WatchedWrite::Refused;
    if (finished && !m_state.bRowWritingCancelled) return WatchedWrite::Written;
    if (copyAdded) {
        m_host.withdrawAddedCopy(m_copy, copiesBefore, copyBefore);
        m_copy = copyBefore;
    } else if (table && saved) {
        m_host.setGridUpdating(true);
        saved->restore(*table);
        m_host.setGridUpdating(false);
    }
    m_imported = false;
    m_wrote = false;
    m_host.setModified(modifiedBefore);
    m_host.refreshTitle();
    return WatchedWrite::Cancelled;
}

void DriverRun::writeCollectedParcels() {
    const ImportTarget target{m_targets, m_kindIndex, m_copy};
    m_imported |= m_readers.writeCollectedParcels(m_session, target);
    m_wrote |= m_imported;
    normalizeTableNumbers();
}

void DriverRun::normalizeTableNumbers() {
    if (GridModel* table = pointTable()) {
        NormalizeTableNumbers(table, m_host.definition(), m_host.definition().НомерЗакладки(m_targets.pointTable(m_kindIndex)));
    }
}

// Cancel while the parcels were read or their rows written: the document is
// as it was, mark included.
void DriverRun::endCancelled() {
    m_state.bImportFailed = true;
    m_state.bNothingImported = true;
    m_host.showStatus(kImportNotDoneStatus);
}

void DriverRun::importSeveralParcels() {
    m_state.bParcelWritten = false;
    const std::vector<long long> indexes = SelectionNumbers(m_state.sChosenParcels);
    for (const long long index : indexes) {
        m_state.resetForParcel();
        if (m_state.bParcelsOnSeparateTabs && m_state.bParcelWritten) {
            addCopy();
            m_state.bParcelWritten = false;
            m_state.bPartNumberWritten = false;
        }
        const long long shown = m_generation == ImportGeneration::Second ? index : index + 1;
        m_host.showStatus(QStringLiteral("Импорт участка ") + QString::number(shown));
        const ParcelAtIndex parcel = ParcelByIndex(m_session.selections, index);
        m_state.bOffspringParcel = parcel.offspring;
        if (parcel.element.isNull()) continue;
        const ImportTarget target{m_targets, m_kindIndex, m_copy};
        if (!m_state.bImportToGraphic) {
            if (m_state.bParcelsOnSeparateTabs) {
                m_imported |= m_readers.readParcelTitleFields(m_session, parcel.element, XmlNode(), target);
            } else {
                // The main parcel is taken by the same index rule, so an
                // offspring parcel may be the main one; the offspring flag
                // follows it while its fields are read.
                const ParcelAtIndex main = ParcelByIndex(m_session.selections, m_state.lMainParcelIndex);
                m_state.bOffspringParcel = main.offspring;
                m_imported |= m_readers.readParcelTitleFields(m_session, main.element, parcel.element, target);
                m_state.bOffspringParcel = parcel.offspring;
            }
        }
        m_imported |= m_readers.importParcelGeometry(m_session, parcel.element, target, false);
        m_wrote |= m_imported;
        if (newest() && !m_state.bImportToGraphic && m_state.bParcelsOnSeparateTabs) updateNeighbourTables();
    }
    if (newest() && !m_state.bImportToGraphic && !m_state.bParcelsOnSeparateTabs) updateNeighbourTables();
    normalizeTableNumbers();
}

void DriverRun::finish() {
    if (m_state.lSkippedOrdinates > 0) m_session.prompts.warn(SkippedOrdinatesMessage(m_state.lSkippedOrdinates));
    if (!m_imported) return endWithNothingImported();
    m_host.setModified(true);
    m_host.refreshTitle();
    m_host.rememberRecentFile();
    m_host.showStatus(kImportDoneStatus);
}

void DriverRun::run(int kindCode) {
    const LateSchemaGuard lateSchema(m_state, newest());
    m_state.resetForDriverStart();
    if (!acceptTarget(kindCode)) return fail();
    if (!settleExistingData()) return fail();
    if (!askOptionsAndChoice()) return fail();
    const bool parcels = m_state.iCandidateKind != 2 &&
                         (m_state.iCandidateKind == 0 || !m_state.sChosenParcels.isEmpty());
    if (!parcels && (!m_plan || m_generation == ImportGeneration::First)) return fail();
    if (parcels && gathersParcels()) {
        // Nothing is cleared or added before the parcels were read to the end.
        if (!collectSeveralParcels()) return endCancelled();
        switch (writeCollectedParcelsWatched()) {
        case WatchedWrite::Written: break;
        case WatchedWrite::Refused: return fail();
        case WatchedWrite::Cancelled: return endCancelled();
        }
    } else if (parcels) {
        if (!commitSettledData()) return fail();
        if (m_state.iCandidateKind == 0) {
            importOneParcel();
        } else {
            importSeveralParcels();
        }
    }
    if (!importPlan(kindCode, parcels)) {
        if (m_wrote) m_host.setModified(true);
        return fail();
    }
    finish();
}

}  // namespace

void RunImportDriver(ImportSession& session, ImportGeneration generation, int kindCode, ImportDriverLinks links) {
    DriverRun(session, generation, links).run(kindCode);
}

QString LaterSchemaRefusal(ImportGeneration generation, const QString& tabCaption, int kindCode) {
    if (generation != ImportGeneration::Newest) return FirstGenerationRefusal(tabCaption, kindCode);
    return QStringLiteral("В данный раздел \"") + tabCaption +
           QStringLiteral("\" не предусмотрен импорт сведений из XML. Выберите графический раздел и повторите операцию.");
}

}  // namespace veredan
