/*
 * Holds the choice of parcels, or of the parts of one parcel, together with the import options,
 * and applies the rules that tie them together. The constructor copies the candidates and flags
 * out of the import state; clicks, scrolling and option setters then change only the model.
 * confirm() checks the tab limit and writes the results back, so a model that is dropped without
 * it leaves the state untouched. Items keep their list position for the display and a separate
 * number for the result.
 */
#include "import/cadastral/parcel_choice_model.h"

#include <algorithm>

#include "import/cadastral/import_state.h"
#include "import/cadastral/selection_list.h"

namespace veredan {

namespace {
// Matches the "(ЕЗП) " that the candidate listing puts before a label; in the model this text is
// the only sign of a single land use.
const QString kSingleLandUseMark = QStringLiteral("(ЕЗП)");
}

ParcelChoiceModel::ParcelChoiceModel(const ImportState& state, int tabCount, bool multiCopyTarget)
    : m_partsMode(state.bChoosingParts),
      m_compositeEntries(state.bChoosingCompositeEntries),
      m_graphic(state.bImportToGraphic),
      m_partsAvailable(state.bPartsAvailable),
      m_multiCopyTarget(multiCopyTarget),
      m_singleLandUseParcel(state.bSingleLandUseParcel),
      m_parcelsOnSeparateTabsBefore(state.bParcelsOnSeparateTabs),
      m_tabCount(tabCount),
      m_partsParcelNumber(state.sPartsParcelNumber) {
    // The items as parts of the list's text: a large plan lists tens of
    // thousands of candidates, and each makes only the caption it shows (and
    // the main parcel's entry where that is offered).
    const QList<QStringView> candidates = SelectionItemViews(m_partsMode ? state.sChosenParts : state.sChosenParcels);
    // The views point into the state's string, so whatever is kept beyond this constructor is
    // copied out of them.
    m_items.reserve(static_cast<std::size_t>(candidates.size()));
    for (qsizetype k = 0; k < candidates.size(); ++k) {
        const QStringView text = candidates.at(k);
        if (m_partsMode) {
            // The number is the position plus one; confirm() takes the one off again, so the first
            // part is written as 0.
            m_items.push_back({text.toString(), static_cast<long long>(k + 1), true});
        } else {
            // The parcel index can differ from the list position, because parcels that are not
            // offered use up indexes too: of three parcels with the second left out, items 0 and 1
            // carry numbers 0 and 2. Single land uses start unchecked, as they cannot be combined
            // with others.
            m_items.push_back({ParcelCandidateLabel(text), SelectionItemNumber(ParcelCandidateIndexText(text)),
                               !text.contains(kSingleLandUseMark)});
            if (mainParcelShown()) m_candidateTexts.push_back(text.toString());
        }
    }
    // A kind with one copy cannot take a copy per parcel: the option stays off.
    m_separateTabs = !m_graphic && m_multiCopyTarget;
}

QString ParcelChoiceModel::frameCaption() const {
    if (!m_partsMode) return QStringLiteral("Выбор ЗУ");
    if (m_compositeEntries) return QStringLiteral("Выбор ЗУ, входящих в состав ") + m_partsParcelNumber + u':';
    return QStringLiteral("Выбор ЧЗУ (") + m_partsParcelNumber + QStringLiteral("):");
}

// With A and B checked, a click on single land use S leaves S alone checked; a click on A then
// leaves A alone checked. Clicking a checked S keeps it checked, since the toggle is overridden
// below.
void ParcelChoiceModel::clickItem(int index) {
    if (index < 0 || index >= itemCount()) return;
    Item& clicked = m_items[static_cast<std::size_t>(index)];
    clicked.checked = !clicked.checked;
    const bool singleLandUse =
        clicked.caption.contains(kSingleLandUseMark) ||
        std::any_of(m_items.begin(), m_items.end(),
                    [](const Item& item) { return item.checked && item.caption.contains(kSingleLandUseMark); });
    if (singleLandUse) {
        for (Item& item : m_items) item.checked = false;
        clicked.checked = true;
    }
    selectMainEntryForFirstChecked();
}

void ParcelChoiceModel::checkAll() {
    for (Item& item : m_items) item.checked = !item.caption.contains(kSingleLandUseMark);
}

void ParcelChoiceModel::uncheckAll() {
    for (Item& item : m_items) item.checked = false;
}

int ParcelChoiceModel::checkedCount() const {
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](const Item& i) { return i.checked; }));
}

void ParcelChoiceModel::scrollBack() { m_firstColumn = std::max(0, m_firstColumn - 1); }

void ParcelChoiceModel::scrollOn() {
    // The last first column that still fills both columns: 40 items give 39 / 15 - 1 = 1, showing
    // items 15 to 39. With 30 items or fewer, or none, it is 0.
    const int last = std::max(0, (itemCount() - 1) / kRowsPerColumn - 1);
    m_firstColumn = std::min(m_firstColumn + 1, last);
}

int ParcelChoiceModel::itemInSlot(int slot) const {
    if (slot < 0 || slot >= kVisibleSlots) return -1;
    // With first column 1 and 40 items, slot 20 shows item 35, while slot 25 would be item 40 and
    // gives -1.
    const int item = kRowsPerColumn * m_firstColumn + slot;
    return item < itemCount() ? item : -1;
}

void ParcelChoiceModel::setPartsImportMode(int mode) {
    if (mode < 0 || mode > 2) return;
    if (mode != 2 && !m_partsAvailable) return;
    m_partsImportMode = mode;
}

void ParcelChoiceModel::setSeparateTabs(bool on) {
    // Only switching on is refused; switching off works for every target.
    if (on && !m_multiCopyTarget) return;
    m_separateTabs = on;
    if (!on) selectMainEntryForFirstChecked();
}

void ParcelChoiceModel::setMainParcelEntry(int item) {
    // -1 is accepted and means no entry; other values out of range leave the selection as it was.
    if (item >= -1 && item < itemCount()) m_mainEntry = item;
}

QString ParcelChoiceModel::mainParcelEntryText(int item) const {
    return item >= 0 && item < static_cast<int>(m_candidateTexts.size())
               ? m_candidateTexts[static_cast<std::size_t>(item)]
               : QString();
}

// When nothing is checked, the previous entry stays selected.
void ParcelChoiceModel::selectMainEntryForFirstChecked() {
    if (!mainParcelShown()) return;
    const auto first = std::find_if(m_items.begin(), m_items.end(), [](const Item& i) { return i.checked; });
    if (first != m_items.end()) m_mainEntry = static_cast<int>(first - m_items.begin());
}

// Both refusals return before the first write, so the state is changed completely or not at all.
std::optional<QString> ParcelChoiceModel::confirm(ImportState& state) const {
    QString chosen;
    int checked = 0;
    for (const Item& item : m_items) {
        if (!item.checked) continue;
        AppendSelectionItem(chosen, QString::number(m_partsMode ? item.number - 1 : item.number));
        ++checked;
    }
    if (m_partsMode) {
        // Here each checked part counts as one more tab: with 250 tabs, 5 parts reach 255 and
        // pass, 6 are refused. In parcel mode the first parcel needs no new tab, so 6 would still
        // pass.
        if (m_singleLandUseParcel && m_parcelsOnSeparateTabsBefore && m_tabCount + checked > kMaxTabs) {
            return kTooManySectionsMessage;
        }
        state.sChosenParts = chosen;
        return std::nullopt;
    }
    // Every checked parcel after the first takes a copy of its own.
    if (m_separateTabs && m_tabCount + std::max(0, checked - 1) > kMaxTabs) return kTooManySectionsMessage;
    // Empty when nothing is checked, which ChooseParcels answers with 2.
    state.sChosenParcels = chosen;
    state.bParcelsOnSeparateTabs = m_separateTabs;
    state.iPartsImportMode = m_partsImportMode;
    // Stays -1 for a graphic target, which has no main parcel.
    state.lMainParcelIndex = -1;
    if (!m_graphic) {
        // The parcel index of the chosen entry; with none chosen, the first
        // checked parcel's (0 when none is checked).
        int entry = m_mainEntry;
        if (entry < 0) {
            const auto first = std::find_if(m_items.begin(), m_items.end(), [](const Item& i) { return i.checked; });
            if (first != m_items.end()) entry = static_cast<int>(first - m_items.begin());
        }
        // Converts the list position to the parcel index: with numbers 0 and 2 in the list, entry
        // 1 gives 2.
        state.lMainParcelIndex = entry >= 0 ? static_cast<int>(m_items[static_cast<std::size_t>(entry)].number) : 0;
    }
    state.bImportParcelCoordinates = m_importCoordinates;
    return std::nullopt;
}

}  // namespace veredan
