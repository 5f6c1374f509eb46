/*
 * Runs one import of an exchange file into the drawing's points table. The run checks the target
 * tab, asks what to do with a filled table, asks the options and styles, lets the user choose
 * zones and parcels, builds closed contours from them and only then clears or copies the table and
 * writes. The steps talk through the shared ImportState and the run's own fields, so their order
 * matters. Each early exit goes through fail or nothingImported, which set the failure flags and
 * the status text.
 */
#include "import/cadastral/exchange_file_driver.h"

#include <QStringList>
#include <algorithm>

#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "document/table_numbers.h"
#include "drawing/point_numbering.h"
#include "drawing/point_writer.h"
#include "import/cadastral/exchange_file_reader.h"
#include "import/cadastral/first_generation_driver.h"
#include "import/cadastral/import_command.h"
#include "import/cadastral/import_dialogs.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/target_section.h"
#include "import/cadastral/xml_selections.h"
#include "platform/grid_checks.h"
#include "platform/grid_model.h"
#include "platform/prompts.h"

namespace veredan {

namespace {

const QString kDrawingKey = QStringLiteral("Чертеж");

// The user's answer about a filled table, kept until commitSettledTable carries it out. Clearing
// at once would lose the old points if a later dialog were cancelled or the file gave no points.
enum class SettledTable { Keep, Clear, AddCopy };

class ExchangeRun {
public:
    // The run keeps references to all it is given, so it must not outlive the session, the writing
    // services, the styles or the targets.
    ExchangeRun(ImportSession& session, const ExchangePointWriting& writing, NewPointStyles& styles,
                const ImportTargets& targets)
        : m_session(session), m_state(session.state), m_host(session.host), m_writing(writing), m_styles(styles),
          m_targets(targets) {}

    void run(bool quiet);

private:
    bool acceptTarget(bool quiet);
    bool settleFilledTable();
    bool askOptions();
    void collectPoints();
    bool commitSettledTable();
    bool writePoints();
    void fail();
    void nothingImported();

    // Copies are counted from 1 here, so a host answer of 0 or less is taken as the first copy.
    int selectedCopy() const { return std::max(1, m_host.selectedTabCopy()); }
    GridModel* pointTable() const;

    ImportSession& m_session;
    ImportState& m_state;
    ImportHost& m_host;
    const ExchangePointWriting& m_writing;
    NewPointStyles& m_styles;
    const ImportTargets& m_targets;
    int m_section = -1;
    int m_kindIndex = -1;
    int m_copy = 1;
    SettledTable m_settled = SettledTable::Keep;
    bool m_committed = false;  // what was settled about the filled table was carried out
    ExchangeSkippedObjects m_skipped;
    PointInsertionOptions m_options;
};

GridModel* ExchangeRun::pointTable() const { return TargetPointTable(m_host, m_targets, m_kindIndex, m_copy); }

// The exit for a refused target, a cancelled dialog or a table copy that could not be added.
// Unlike nothingImported it leaves bNothingImported alone and does not mark the document as
// modified.
void ExchangeRun::fail() {
    m_state.bUkrainianImportOptions = false;
    m_state.bImportFailed = true;
    m_host.showStatus(kImportFailedStatus);
}

// Nothing of the file was written: no success. A table already cleared or a
// copy already added still marks the document.
void ExchangeRun::nothingImported() {
    // This exit is also reached before the commit, when no points were collected. The settled
    // choice has then not been carried out, so it alone is no reason to mark the document.
    if (m_committed && m_settled != SettledTable::Keep) m_host.setModified(true);
    m_state.bImportFailed = true;
    m_state.bNothingImported = true;
    m_host.showStatus(kImportNotDoneStatus);
}

bool ExchangeRun::acceptTarget(bool quiet) {
    const QString key = m_host.selectedTabKey();
    if (key != kDrawingKey) {
        if (!quiet) m_session.prompts.warn(ExchangeFileRefusal(m_host.selectedTabCaption()));
        return false;
    }
    m_kindIndex = m_targets.kindIndexOf(key);
    m_section = m_host.definition().НомерРаздела(key);
    m_copy = selectedCopy();
    if (!m_host.copyPresent(m_section, m_copy)) {
        QString added;
        m_host.ДобавитьРаздел(added, true);
        // Adding the section may change which copy is selected, so the number is read again.
        m_copy = selectedCopy();
    }
    return m_kindIndex >= 0;
}

bool ExchangeRun::settleFilledTable() {
    m_host.УбратьКомбо();
    // Depends on m_section from acceptTarget, and askOptions reads the flag to decide whether to
    // ask for styles.
    m_state.bImportToGraphic = m_host.isGraphicKind(m_section);
    if (IsGridEmpty(pointTable(), 0)) return true;
    switch (AskAboutFilledPointTable(m_session.prompts, m_host, m_section, m_copy)) {
    // Both answers leave m_settled at Keep, so commitSettledTable has nothing more to do.
    case FilledTableChoice::Keep:
    case FilledTableChoice::CopyAdded:
        return true;
    case FilledTableChoice::Clear:
        m_settled = SettledTable::Clear;
        return true;
    case FilledTableChoice::AddCopyLater:
        m_settled = SettledTable::AddCopy;
        return true;
    case FilledTableChoice::Refused:
        return false;
    }
    return true;
}

bool ExchangeRun::askOptions() {
    m_state.bRefinedParcelTarget = false;
    // The options dialog keeps its order boxes off for this run only.
    m_state.bUkrainianImportOptions = true;
    const bool confirmed = m_session.dialogs.showInsertionOptions(m_state);
    // Cleared before the answer is looked at, so a cancelled dialog does not leave the flag on.
    m_state.bUkrainianImportOptions = false;
    if (!confirmed) return false;
    // Read after the confirmation so that the values just entered are the ones used. Without a
    // runOptions function the default options stand.
    if (m_writing.runOptions) m_options = m_writing.runOptions();
    if (m_state.bImportToGraphic && !m_state.bXmlDefaultsAsked) {
        // A cancelled styles dialog keeps the styles chosen before.
        m_session.dialogs.chooseDefaultStyles(m_styles.sNewPointSymbol, m_styles.sNewPointColor,
                                              m_styles.sNewLineStyle, m_styles.sNewLineColor);
        m_state.bXmlDefaultsAsked = true;
    }
    m_state.sChosenParts.clear();
    return true;
}

void ExchangeRun::collectPoints() {
    XmlSelections& selections = m_session.selections;
    m_state.ukrPointRecords = ReadExchangePoints(selections);
    // The styles go onto the file's points before any ring is built, because each ring takes
    // copies of these records. Setting them later would not reach the contours.
    for (PointRecord& point : m_state.ukrPointRecords) {
        point.symbol = m_styles.sNewPointSymbol;
        point.pointColor = m_styles.sNewPointColor;
        point.lineStyle = m_styles.sNewLineStyle;
        point.lineColor = m_styles.sNewLineColor;
    }
    m_state.pointRecords.clear();
    m_state.lContourStarts.clear();
    if (m_state.ukrPointRecords.empty()) return;

    const ExchangeBoundaryReader reader(selections, m_state.ukrPointRecords);
    bool complete = true;
    // One chosen object: its rings, or the reason it gave none.
    const auto append = [&](const XmlNode& element, const QString& caption) {
        // Once one object has hit the point limit, the later ones are counted without being read.
        // If the second of three objects hits it, overLimit ends at 2.
        if (!complete) {
            ++m_skipped.overLimit;
            return;
        }
        if (!element) {
            ++m_skipped.noBoundary;
            return;
        }
        const std::size_t ringsBefore = m_state.lContourStarts.size();
        // A false result drops the ring that did not fit, but whole rings of the same object added
        // before it stay. An object counted under overLimit may therefore be partly drawn.
        complete = reader.appendBoundaries(element, caption, m_state.pointRecords, m_state.lContourStarts);
        if (!complete) ++m_skipped.overLimit;
        else if (m_state.lContourStarts.size() == ringsBefore) ++m_skipped.noBoundary;
    };
    for (const QString& piece : SplitSelectionList(m_state.sChosenBounds)) {
        // After the choice the list holds zone positions, not captions. A piece that is not a
        // number is passed over and is not counted as skipped.
        bool ok = false;
        const long long zoneIndex = piece.toLongLong(&ok);
        if (!ok) continue;
        const XmlNode zone = selections.item(QStringLiteral("//TerritorialZoneInfo"), zoneIndex).element;
        append(zone, zone ? TerritorialZoneCaption(zone, zoneIndex) : QString());
    }
    ExchangeParcelFinder finder(selections);
    for (const UkrParcelRecord& parcel : m_state.ukrParcelRecords) {
        // The same test as in append, made here first to spare the search for the parcel's
        // element.
        if (!complete) {
            ++m_skipped.overLimit;
            continue;
        }
        append(finder.metricInfo(parcel), parcel.sZoneCaption + QLatin1Char(' ') + parcel.sParcelCaption);
    }
}

bool ExchangeRun::commitSettledTable() {
    m_committed = true;
    switch (m_settled) {
    case SettledTable::Keep:
        return true;
    case SettledTable::Clear:
        m_host.ОчиститьТаблицу(pointTable());
        return true;
    case SettledTable::AddCopy:
        // writePoints looks the table up again after this step, so it does not rely on a table
        // pointer taken before the copy was added.
        return AddSectionCopy(m_host, m_copy);
    }
    return true;
}

bool ExchangeRun::writePoints() {
    GridModel* table = pointTable();
    if (!table) return false;
    // Numbering works on the records, so it has to come before they are written to the grid.
    NumberImportedPoints(m_state.pointRecords, m_state.lContourStarts, m_options, m_writing.pointNumbers,
                         m_host.selectedTabKey());
    PointWriteSettings settings;
    settings.columns.parcelName = point_table::kParcel;
    settings.columns.symbol = point_table::kSymbol;
    settings.columns.pointColor = point_table::kPointColor;
    settings.columns.lineStyle = point_table::kLineStyle;
    settings.columns.lineColor = point_table::kLineColor;
    settings.fromCurrentRow = m_options.bFromCurrentRow;
    settings.blankRowBetweenContours = m_options.bBlankRowAfterContour;
    const PointWriteResult result = WritePointsToGrid(*table, m_state.pointRecords, m_state.lContourStarts, settings,
                                                      m_writing.styleImages, m_writing.gridUpdating);
    const int field = m_host.definition().НомерЗакладки(m_targets.pointTable(m_kindIndex));
    NormalizeTableNumbers(table, m_host.definition(), field);
    // A shortfall is reported but does not undo the import: with some points written the run still
    // counts as done, and only zero points written makes it nothingImported.
    if (!result.complete()) m_session.prompts.warn(PointShortfallMessage(result));
    return result.pointsWritten > 0;
}

void ExchangeRun::run(bool quiet) {
    m_state.resetForDriverStart();
    if (!acceptTarget(quiet)) return fail();
    if (!settleFilledTable()) return fail();
    if (!askOptions()) return fail();
    m_state.iCandidateKind = ListExchangeFileCandidates(m_session);
    m_state.resetAfterCandidates();
    if (m_state.iCandidateKind == 2) return fail();
    // The points are collected in memory before the table is touched, so an empty result can still
    // leave the old rows in place.
    collectPoints();
    // Nothing to write leaves the table as it was and is no success.
    if (m_state.pointRecords.empty()) return nothingImported();
    if (!commitSettledTable()) return fail();
    if (!writePoints()) return nothingImported();
    m_host.setModified(true);
    m_host.refreshTitle();
    m_host.rememberRecentFile();
    m_state.sStatusNote = ExchangeSkippedText(m_skipped);
    m_host.showStatus(kImportDoneStatus + m_state.sStatusNote);
}

}  // namespace

// With noBoundary 2 and overLimit 1 the text is " Пропущено объектов: 3 (без точек границы: 2,
// сверх предела числа точек: 1).". The leading blank is there because the text is appended to the
// closing status.
QString ExchangeSkippedText(const ExchangeSkippedObjects& skipped) {
    QStringList reasons;
    if (skipped.noBoundary > 0) reasons << QStringLiteral("без точек границы: %1").arg(skipped.noBoundary);
    if (skipped.overLimit > 0) reasons << QStringLiteral("сверх предела числа точек: %1").arg(skipped.overLimit);
    if (reasons.isEmpty()) return QString();
    return QStringLiteral(" Пропущено объектов: %1 (%2).")
        .arg(skipped.noBoundary + skipped.overLimit)
        .arg(reasons.join(QStringLiteral(", ")));
}

QString ExchangeFileRefusal(const QString& tabCaption) {
    return QStringLiteral("В данный раздел \"") + tabCaption +
           QStringLiteral("\" не предусмотрен импорт сведений Украины. Выберите графический раздел и повторите "
                          "операцию.");
}

int ListExchangeFileCandidates(ImportSession& session) {
    ImportState& state = session.state;
    state.bSingleParcelChosen = false;
    state.bChoosingParts = false;
    state.sChosenParcels.clear();
    state.bPartsAvailable = false;
    session.host.showStatus(QStringLiteral("Подождите..."));
    ExchangeFileCandidates candidates = ReadExchangeFileCandidates(session.selections);
    // The same two state fields carry the candidates into the dialog and the choice back out. A
    // confirmed dialog that leaves both empty is treated like a cancelled one.
    state.sChosenBounds = JoinSelectionList(candidates.zoneCaptions);
    state.ukrParcelRecords = std::move(candidates.parcels);
    const bool confirmed = session.dialogs.chooseExchangeFileItems(state);
    return confirmed && (!state.sChosenBounds.isEmpty() || !state.ukrParcelRecords.empty()) ? 1 : 2;
}

void ExchangeFileDriver::run(ImportSession& session, int quiet) {
    // A new run object for each call keeps the section, the copy and the skip counts from leaking
    // into the next import. The styles are held by reference, so choices made there last beyond
    // the run.
    ExchangeRun(session, m_writing, m_styles, m_targets).run(quiet != 0);
}

}  // namespace veredan
