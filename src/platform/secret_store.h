#pragma once

#include <QByteArray>
#include <QString>

namespace veredan {

// The desktop's store of secrets (on Linux the Secret Service), one secret
// per entry name. Reads and writes may wait for the store; an implementation
// gives up after a time-out and never hangs the program.
class SecretStore {
public:
    enum class Status {
        Found,        // the entry exists; its secret is given
        Missing,      // the store answered: there is no such entry
        Unavailable,  // no store answered (no desktop session, refused, timed out)
    };
    struct Lookup {
        Status status = Status::Unavailable;
        QByteArray secret;
    };

    virtual ~SecretStore() = default;
    virtual Lookup read(const QString& entry) = 0;
    // True when the store holds the secret under the entry afterwards.
    virtual bool write(const QString& entry, const QByteArray& secret) = 0;
};

}  // namespace veredan
