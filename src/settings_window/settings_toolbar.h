#pragma once

#include <QString>
#include <QToolBar>

namespace veredan {

// The settings window's toolbar Toolbar1 (shown in document mode only): its
// buttons by key with their tool tips, separators, the drop-down menus of
// "Open", "Clear", "Save" and "Print", and the check button "keyPod".
class SettingsToolbar : public QToolBar {
    Q_OBJECT

public:
    explicit SettingsToolbar(QWidget* parent = nullptr);
    QAction* button(const QString& key) const;

signals:
    void buttonClicked(const QString& key);
    void menuEntryClicked(const QString& key);
};

}  // namespace veredan
