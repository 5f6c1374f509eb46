#pragma once

#include <QString>

#include <chrono>

#include "platform/secret_store.h"

namespace veredan {

// The desktop's secret store through QtKeychain (Secret Service or KWallet on
// Linux). QtKeychain's own clear-text fallback is never used. Without a D-Bus
// session bus (a headless machine) every call answers Unavailable at once,
// without starting any bus; a store that does not answer within the time-out
// is Unavailable too.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service, std::chrono::milliseconds timeout = std::chrono::seconds(20));

    Lookup read(const QString& entry) override;
    bool write(const QString& entry, const QByteArray& secret) override;

    // True when a session bus is configured: its address is set or the
    // per-user bus socket exists.
    static bool sessionBusConfigured();

private:
    QString m_service;
    std::chrono::milliseconds m_timeout;
};

}  // namespace veredan
