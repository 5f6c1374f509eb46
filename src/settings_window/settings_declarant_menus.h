#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace veredan {

// The two declarant popups of a request window, as checkable entries:
// the declarant kind (ОПФ1: "Физическое лицо", "Организация", "Орган
// государственной власти", "Иностранная организация"; only the first two
// unless the request is a "Declarant03") and the declarant view (Точки1: the
// person and the organisation block). Each button shows picture 44 + the
// checked entry.
class SettingsDeclarantMenus final : public QObject {
    Q_OBJECT
public:
    // relayout lays the page out again; fromTop also scrolls it to its top.
    SettingsDeclarantMenus(QWidget* parent, bool declarant03, std::function<void(bool fromTop)> relayout);

    QMenu* kindMenu() const { return m_kindMenu; }
    QMenu* viewMenu() const { return m_viewMenu; }
    // The picture number the buttons "keyDeclarant" and "keyDeclarantReq" show.
    int kindPicture() const { return m_kindPicture; }
    int viewPicture() const { return m_viewPicture; }
    // Entry 0 of the kind menu checked: a person; any other: an organisation.
    bool personDeclarant() const;
    // The first kind entry checked; the number of entries when none is.
    int checkedKind() const;
    bool fourKinds() const { return m_declarant03; }
    // The view entry checked: 0 person, 1 organisation, -1 none.
    int checkedView() const;

    void ОПФ1_Click(int index);
    void Точки1_Click(int index);

signals:
    void picturesChanged();

private:
    QMenu* m_kindMenu;
    QMenu* m_viewMenu;
    QList<QAction*> m_kinds;
    QList<QAction*> m_views;
    bool m_declarant03;
    int m_kindPicture = 44;
    int m_viewPicture = 44;
    std::function<void(bool)> m_relayout;
};

}  // namespace veredan
