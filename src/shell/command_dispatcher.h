#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace veredan {

// Runs the command named by a key. The keys are fixed and ordered; a key is
// compared exactly (letter case matters) and the first match wins. A key
// without a connected command, or not in the list, runs nothing. The
// dispatcher checks nothing before a command and ignores its outcome.
class CommandDispatcher {
public:
    using Command = std::function<void()>;

    explicit CommandDispatcher(QStringList keys);

    // Connects (or replaces) the command of a key; false when the key is not one of the list.
    bool connect(const QString& key, Command command);
    void disconnect(const QString& key);
    bool isConnected(const QString& key) const;

    // Runs the command of the key; true when one ran.
    bool dispatch(const QString& key) const;

    const QStringList& keys() const { return m_keys; }

private:
    QStringList m_keys;
    std::vector<Command> m_commands;  // parallel to m_keys
};

// The keys of the toolbar buttons that have a command, in dispatch order.
// "keyEDS1" is among them but only carries its menu: nothing connects it.
const QStringList& toolbarCommandKeys();

}  // namespace veredan
