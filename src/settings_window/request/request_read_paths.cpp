/*
 * Turns template keys into places to read in a request document, working on the text of the key
 * alone. RequestFieldAddress builds on RequestReadPath, so an "@" in a later alternative is never
 * seen.
 */
#include "settings_window/request/request_read_paths.h"

#include "settings_window/request/request_document.h"

namespace veredan {

QString RequestReadPath(const QString& key) {
    const QString path = withoutInputDocumentsSteps(key);
    const qsizetype alternative = path.indexOf(QLatin1Char('&'));
    return alternative < 0 ? path : path.left(alternative);
}

RequestReadAddress RequestFieldAddress(const QString& key) {
    RequestReadAddress address;
    const QString path = RequestReadPath(key);
    const qsizetype at = path.indexOf(QLatin1Char('@'));
    if (at < 0) {
        address.elementPath = path;
        return address;
    }
    // "A/B/@C" gives element "A/B" and attribute "C"; a bare "@C" gives an empty element path.
    address.isAttribute = true;
    // The "/" before "@" closes the element's path.
    address.elementPath = path.left(std::max<qsizetype>(at - 1, 0));
    address.attributeName = path.mid(at + 1);
    return address;
}

QString WithRequestLineBreaks(QString text) { return text.replace(QStringLiteral("<ENTER>"), QStringLiteral("\r\n")); }

}  // namespace veredan
