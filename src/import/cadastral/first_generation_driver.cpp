#include "import/cadastral/first_generation_driver.h"

#include <algorithm>

#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "document/table_numbers.h"
#include "import/cadastral/import_command.h"
#include "import/cadastral/import_dialogs.h"
#include "import/cadastral/import_host.h"
#include "import/cadastral/import_lookups.h"
#include "import/cadastral/import_state.h"
#include "import/cadastral/parcel_candidates.h"
#include "import/cadastral/parcel_readers.h"
#include "import/cadastral/selection_list.h"
#include "platform/grid_checks.h"
#include "platform/prompts.h"

namespace veredan {

namespace {

const QChar kQuote = u'"';

QString filledSectionQuestion(const QString& caption, bool multiCopy) {
    return QStringLiteral("В разделе ") + kQuote + caption + kQuote +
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

class DriverRun {
public:
    DriverRun(ImportSession& session, ParcelReaders& readers, NewPointStyles& styles, const ImportTargets& targets)
        : m_session(session), m_state(session.state), m_host(session.host), m_readers(readers), m_styles(styles),
          m_targets(targets) {}

    void run(int kindCode);

private:
    bool acceptTarget(int kindCode);
    bool settleExistingData();
    bool askOptionsAndChoice();
    bool commitSettledData();
    void importParcels();
    void importOneParcel();
    void importSeveralParcels();
    void finish();
    void fail();

    int selectedCopy() const { return std::max(1, m_host.selectedTabCopy()); }
    GridModel* pointTable() const;
    bool addCopy();

    ImportSession& m_session;
    ImportState& m_state;
    ImportHost& m_host;
    ParcelReaders& m_readers;
    NewPointStyles& m_styles;
    const ImportTargets& m_targets;
    QString m_key;
    QString m_caption;
    int m_section = -1;
    int m_kindIndex = -1;
    int m_copy = 1;
    SettledData m_settled = SettledData::Keep;
    bool m_wrote = false;
};

GridModel* DriverRun::pointTable() const {
    const QString& table = m_targets.pointTable(m_kindIndex);
    if (table.isEmpty()) return nullptr;
    const int field = m_host.definition().НомерЗакладки(table);
    return isFieldIndex(field) ? m_host.grid(elementNumber(m_copy, field)) : nullptr;
}

bool DriverRun::addCopy() {
    const int tabsBefore = m_host.tabCount();
    QString key;
    m_host.ДобавитьРаздел(key, true);
    if (m_host.tabCount() == tabsBefore) return false;
    m_copy = selectedCopy();
    m_wrote = true;
    return true;
}

void DriverRun::fail() {
    m_state.bImportFailed = true;
    m_host.showStatus(kImportNotDoneStatus);
}

bool DriverRun::acceptTarget(int kindCode) {
    m_key = m_host.selectedTabKey();
    m_caption = m_host.selectedTabCaption();
    m_kindIndex = m_targets.kindIndexOf(m_key);
    if (m_kindIndex < 0) {
        m_session.prompts.warn(FirstGenerationRefusal(m_caption, kindCode));
        return false;
    }
    m_section = m_host.definition().НомерРаздела(m_key);
    m_copy = selectedCopy();
    if (!m_host.copyPresent(m_section, m_copy)) {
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
        const Answer answer =
            m_session.prompts.message({kFilledTableQuestion, MessageButtons::YesNoCancel, MessageIcon::Exclamation, 1});
        if (answer == Answer::Yes) m_settled = SettledData::ClearTable;
        if (answer != Answer::Cancel) return true;
        // "Отмена" asks for a new copy. A kind with one copy refuses it now
        // (with its own message), and the import ends before anything changed.
        if (multiCopy) {
            m_settled = SettledData::AddCopy;
            return true;
        }
        return addCopy();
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
    return m_state.iCandidateKind != 2;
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
    m_state.bSingleLandUseParcel =
        parcel.element.attribute(QStringLiteral("Name")).value_or(QString()) == QLatin1String("02");
    m_state.resetForParcel();
    m_host.showStatus(QStringLiteral("Импорт участка..."));
    if (parcel.element.isNull()) return;
    const ImportTarget target{m_targets, m_kindIndex, m_copy};
    if (!m_state.bImportToGraphic) {
        m_wrote |= m_readers.readParcelTitleFields(m_session, parcel.element, XmlNode(), target);
    }
    m_wrote |= m_readers.importParcelGeometry(m_session, parcel.element, target, true);
    if (m_state.bSingleLandUseParcel && m_state.bParcelsOnSeparateTabs) {
        m_wrote |= m_readers.importPartsOnSeparateTabs(m_session, parcel.element, target);
    }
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
        m_host.showStatus(QStringLiteral("Импорт участка ") + QString::number(index + 1));
        const ParcelAtIndex parcel = ParcelByIndex(m_session.selections, index);
        m_state.bOffspringParcel = parcel.offspring;
        if (parcel.element.isNull()) continue;
        const ImportTarget target{m_targets, m_kindIndex, m_copy};
        if (!m_state.bImportToGraphic) {
            if (m_state.bParcelsOnSeparateTabs) {
                m_wrote |= m_readers.readParcelTitleFields(m_session, parcel.element, XmlNode(), target);
            } else {
                const XmlNode main = ParcelByIndex(m_session.selections, m_state.lMainParcelIndex).element;
                m_wrote |= m_readers.readParcelTitleFields(m_session, main, parcel.element, target);
            }
        }
        m_wrote |= m_readers.importParcelGeometry(m_session, parcel.element, target, false);
        if (m_state.bParcelWritten) m_wrote = true;
    }
    if (GridModel* table = pointTable()) {
        NormalizeTableNumbers(table, m_host.definition(), m_host.definition().НомерЗакладки(m_targets.pointTable(m_kindIndex)));
    }
}

void DriverRun::finish() {
    if (m_wrote || m_state.bParcelWritten) m_host.setModified(true);
    m_host.refreshTitle();
    m_host.rememberRecentFile();
    m_host.showStatus(kImportDoneStatus);
}

void DriverRun::run(int kindCode) {
    m_state.resetForDriverStart();
    if (!acceptTarget(kindCode)) return fail();
    if (!settleExistingData()) return fail();
    if (!askOptionsAndChoice()) return fail();
    if (!commitSettledData()) return fail();
    if (m_state.iCandidateKind == 0) {
        importOneParcel();
    } else {
        if (m_state.sChosenParcels.isEmpty()) return fail();
        importSeveralParcels();
    }
    finish();
}

}  // namespace

QString FirstGenerationRefusal(const QString& tabCaption, int kindCode) {
    static const QString kEndings[] = {
        QStringLiteral(" не предусмотрен импорт сведений кадастрового плана территории. Выберите графический "
                       "раздел и повторите операцию."),
        QStringLiteral(" не предусмотрен импорт сведений государственного кадастра недвижимости. Выберите "
                       "графический раздел и повторите операцию."),
        QStringLiteral(" не предусмотрен импорт сведений кадастрового паспорта. Выберите графический раздел и "
                       "повторите операцию."),
    };
    const int ending = kindCode >= 0 && kindCode <= 2 ? kindCode : 0;
    return QStringLiteral("В данный раздел ") + kQuote + tabCaption + kQuote + kEndings[ending];
}

void FirstGenerationDriver::run(ImportSession& session, int kindCode) {
    DriverRun(session, m_readers, m_styles, m_targets).run(kindCode);
}

}  // namespace veredan
