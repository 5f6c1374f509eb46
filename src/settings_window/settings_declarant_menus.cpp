/*
 * Two popup menus act as radio groups, though their actions are independent checkable entries: the
 * click handlers set every check mark themselves. A kind or view click updates the marks and the
 * picture number, then emits picturesChanged, and last calls the relayout callback, so listeners
 * and the layout both read the new state. The view menu reuses the first two kind captions.
 */
#include "settings_window/settings_declarant_menus.h"

#include <QMenu>

namespace veredan {
namespace {

constexpr int kFirstPicture = 44;
constexpr int kOrdinaryKinds = 2;  // person and organisation; the other two only for "Declarant03"

}  // namespace

SettingsDeclarantMenus::SettingsDeclarantMenus(QWidget* parent, bool declarant03,
                                               std::function<void(bool fromTop)> relayout)
    : QObject(parent), m_kindMenu(new QMenu(parent)), m_viewMenu(new QMenu(parent)), m_declarant03(declarant03),
      m_relayout(std::move(relayout)) {
    m_kindMenu->setObjectName(QStringLiteral("ОПФ"));
    m_viewMenu->setObjectName(QStringLiteral("Точки"));
    const QStringList kinds = {QStringLiteral("Физическое лицо"), QStringLiteral("Организация"),
                               QStringLiteral("Орган государственной власти"),
                               QStringLiteral("Иностранная организация")};
    for (int i = 0; i < kinds.size(); ++i) {
        QAction* action = m_kindMenu->addAction(kinds[i]);
        action->setCheckable(true);
        // All four kind actions are created in either case and the last two merely hidden, so an
        // index into m_kinds means the same kind in both variants.
        action->setVisible(declarant03 || i < kOrdinaryKinds);
        connect(action, &QAction::triggered, this, [this, i] { ОПФ1_Click(i); });
        m_kinds << action;
    }
    for (int i = 0; i < kOrdinaryKinds; ++i) {
        QAction* action = m_viewMenu->addAction(kinds[i]);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, i] { Точки1_Click(i); });
        m_views << action;
    }
    // A new request starts as a person's.
    m_kinds[0]->setChecked(true);
    m_views[0]->setChecked(true);
}

bool SettingsDeclarantMenus::personDeclarant() const { return m_kinds[0]->isChecked(); }

// Only the offered entries are searched, so with nothing checked the result is 2 for an ordinary
// request and 4 for a "Declarant03": one past the last valid index.
int SettingsDeclarantMenus::checkedKind() const {
    const int offered = m_declarant03 ? int(m_kinds.size()) : kOrdinaryKinds;
    for (int i = 0; i < offered && i < m_kinds.size(); ++i)
        if (m_kinds[i]->isChecked()) return i;
    return offered;
}

int SettingsDeclarantMenus::checkedView() const {
    for (int i = 0; i < m_views.size(); ++i)
        if (m_views[i]->isChecked()) return i;
    return -1;
}

void SettingsDeclarantMenus::ОПФ1_Click(int index) {
    // A click on the entry that is already checked changes nothing. (A
    // checkable entry unchecks itself when triggered, so it is checked again.)
    if (index >= 0 && index < m_kinds.size() && index == m_kindPicture - kFirstPicture) {
        m_kinds[index]->setChecked(true);
        return;
    }
    // An index outside 1 to 3 falls back to the person entry. Entry 1 then gives picture 45, and a
    // repeated click on it is recognised above by 45 - 44 = 1.
    if (index < 1 || index > 3) index = 0;
    m_kindPicture = kFirstPicture + index;
    const int last = m_declarant03 ? 3 : 1;
    for (int i = 0; i <= last && i < m_kinds.size(); ++i) m_kinds[i]->setChecked(i == index);
    emit picturesChanged();
    if (m_relayout) m_relayout(true);
}

// Unlike the kind menu, a click on the checked view runs through in full, which also restores the
// mark the click removed. An index without an entry clears both marks and leaves the picture as it
// was.
void SettingsDeclarantMenus::Точки1_Click(int index) {
    for (int i = 0; i <= 3 && i < m_views.size(); ++i) {
        m_views[i]->setChecked(i == index);
        if (i == index) m_viewPicture = kFirstPicture + i;
    }
    emit picturesChanged();
    if (m_relayout) m_relayout(false);
}

}  // namespace veredan
