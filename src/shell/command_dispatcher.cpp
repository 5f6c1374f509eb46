/*
 * Keeps one command slot per key and finds the slot by the key's position, so both lists must stay
 * the same length and order.
 */
#include "shell/command_dispatcher.h"

#include <utility>

namespace veredan {

CommandDispatcher::CommandDispatcher(QStringList keys)
    : m_keys(std::move(keys)), m_commands(static_cast<size_t>(m_keys.size())) {}

bool CommandDispatcher::connect(const QString& key, Command command) {
    const qsizetype index = m_keys.indexOf(key);
    if (index < 0) return false;
    // With a repeated key the first slot is filled, the same one dispatch looks up.
    m_commands[static_cast<size_t>(index)] = std::move(command);
    return true;
}

// Stores an empty function, which counts as not connected; an unknown key changes nothing.
void CommandDispatcher::disconnect(const QString& key) { connect(key, nullptr); }

bool CommandDispatcher::isConnected(const QString& key) const {
    const qsizetype index = m_keys.indexOf(key);
    return index >= 0 && static_cast<bool>(m_commands[static_cast<size_t>(index)]);
}

bool CommandDispatcher::dispatch(const QString& key) const {
    // indexOf compares exactly and finds the first match.
    const qsizetype index = m_keys.indexOf(key);
    if (index < 0) return false;
    const Command& command = m_commands[static_cast<size_t>(index)];
    if (!command) return false;
    // The reference points into the slot itself, so a running command must not replace or
    // disconnect its own key.
    command();
    return true;
}

const QStringList& toolbarCommandKeys() {
    static const QStringList keys = {
        QStringLiteral("keyUpdate"), QStringLiteral("keyEDS1"), QStringLiteral("keyParameters"),
        QStringLiteral("Undo"),      QStringLiteral("Paste"),   QStringLiteral("Copy"),
        QStringLiteral("keyPod"),    QStringLiteral("keyView"), QStringLiteral("Help"),
        QStringLiteral("RAdd"),      QStringLiteral("RDel"),    QStringLiteral("Calculate"),
        QStringLiteral("RowDel"),    QStringLiteral("RowAdd"),  QStringLiteral("New"),
        QStringLiteral("Open"),      QStringLiteral("Save"),    QStringLiteral("Print"),
        QStringLiteral("keySim"),
    };
    return keys;
}

}  // namespace veredan
