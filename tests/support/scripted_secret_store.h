#pragma once

#include <QMap>

#include "platform/secret_store.h"

namespace veredan::testing {

// A desktop secret store in memory, scripted: answering or not, accepting
// writes or not; it counts what it was asked.
class ScriptedSecretStore final : public SecretStore {
public:
    Lookup read(const QString& entry) override {
        ++reads;
        if (!answers) return {};
        const auto found = entries.constFind(entry);
        if (found == entries.constEnd()) return {Status::Missing, {}};
        return {Status::Found, *found};
    }
    bool write(const QString& entry, const QByteArray& secret) override {
        ++writes;
        if (!answers || refusesWrites) return false;
        entries.insert(entry, secret);
        return true;
    }

    bool answers = true;
    bool refusesWrites = false;
    QMap<QString, QByteArray> entries;
    int reads = 0;
    int writes = 0;
};

}  // namespace veredan::testing
