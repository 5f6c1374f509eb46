#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "keychain/keychain_secret_store.h"

namespace veredan {
namespace {

// Sets environment variables for one test and puts them back.
class EnvironmentOverride {
public:
    void set(const char* name, const QByteArray& value) {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char* name) {
        remember(name);
        qunsetenv(name);
    }
    ~EnvironmentOverride() {
        for (const auto& [name, value] : m_saved) {
            if (value) qputenv(name.constData(), *value);
            else qunsetenv(name.constData());
        }
    }

private:
    void remember(const char* name) {
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

// A headless machine (CI, a server session) has no session bus: the store
// answers Unavailable at once and the program goes on with the pass phrase.
TEST(KeychainSecretStore, WithoutASessionBusEveryCallIsUnavailable) {
    QTemporaryDir runtime;  // a runtime folder without a bus socket
    struct Case {
        const char* name;
        std::optional<QByteArray> busAddress;
    } cases[] = {
        {"no bus at all", std::nullopt},
        {"a bus address nobody listens on", "unix:path=" + runtime.filePath("no-bus").toLocal8Bit()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvironmentOverride environment;
        environment.set("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        if (c.busAddress) environment.set("DBUS_SESSION_BUS_ADDRESS", *c.busAddress);
        else environment.unset("DBUS_SESSION_BUS_ADDRESS");
        EXPECT_EQ(KeychainSecretStore::sessionBusConfigured(), c.busAddress.has_value());

        KeychainSecretStore store(QStringLiteral("veredan-tests"), std::chrono::seconds(5));
        EXPECT_EQ(store.read(QStringLiteral("password-key")).status, SecretStore::Status::Unavailable);
        EXPECT_FALSE(store.write(QStringLiteral("password-key"), QByteArray(32, 'k')));
    }
}

}  // namespace
}  // namespace veredan
