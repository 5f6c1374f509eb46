#include "settings_window/placeholder_namespaces.h"

#include <QRegularExpression>

#include <array>

namespace veredan {
namespace {

// The request schema's prefixes, in the order their declarations are added.
constexpr std::array<const char*, 14> kPrefixes = {"GKN1",    "Person2", "Org2", "Gov2", "Foreign1",
                                                   "adrInp4", "Qua1",    "Not1", "Doc4", "tns",
                                                   "Doc2",    "DocI3",   "Doc1", "Zon2"};

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }

// The index of the root start tag's "<", or -1: leading declarations,
// comments and doctypes are passed over.
qsizetype rootTagStart(const QString& text) {
    qsizetype i = 0;
    while ((i = text.indexOf(QLatin1Char('<'), i)) >= 0 && i + 1 < text.size()) {
        const QChar next = text.at(i + 1);
        if (isNameStart(next)) return i;
        qsizetype end = -1;
        if (next == QLatin1Char('?')) end = text.indexOf(QStringLiteral("?>"), i + 2);
        else if (text.mid(i, 4) == QStringLiteral("<!--")) end = text.indexOf(QStringLiteral("-->"), i + 4);
        else end = text.indexOf(QLatin1Char('>'), i + 1);
        if (end < 0) return -1;
        i = end + 1;
    }
    return -1;
}

// The index of the ">" that ends the tag starting at `start` (quoted values
// may hold ">"), or -1.
qsizetype tagEnd(const QString& text, qsizetype start) {
    QChar quote;
    for (qsizetype i = start + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            return i;
        }
    }
    return -1;
}

bool usesPrefix(const QString& text, const QString& prefix) {
    // A name beginning with the prefix: not part of a longer name, not the
    // declaration "xmlns:prefix".
    const QRegularExpression use(QStringLiteral("(?<![\\w.:-])") + QRegularExpression::escape(prefix) +
                                 QStringLiteral(":[A-Za-z_]"));
    return text.contains(use);
}

// The declaration this file adds for a prefix: its own name as the namespace.
QString placeholderDeclaration(const QString& prefix) { return QStringLiteral(" xmlns:%1=\"%1\"").arg(prefix); }

bool declaresPrefix(QStringView tag, const QString& prefix) {
    const QRegularExpression declaration(QStringLiteral("\\sxmlns:") + QRegularExpression::escape(prefix) +
                                         QStringLiteral("\\s*="));
    return declaration.match(tag).hasMatch();
}

}  // namespace

void AddPlaceholderNamespaces(QString& text) {
    if (!text.contains(QLatin1Char(':'))) return;
    text.replace(QStringLiteral("Zon1:"), QStringLiteral("Zon2:"));
    const qsizetype start = rootTagStart(text);
    if (start < 0) return;
    qsizetype end = tagEnd(text, start);
    if (end < 0) return;
    for (const char* name : kPrefixes) {
        const QString prefix = QString::fromLatin1(name);
        if (!usesPrefix(text, prefix) || declaresPrefix(QStringView(text).mid(start, end - start), prefix)) continue;
        const qsizetype at = text.at(end - 1) == QLatin1Char('/') ? end - 1 : end;
        const QString declaration = placeholderDeclaration(prefix);
        text.insert(at, declaration);
        end += declaration.size();
    }
}

void RemovePlaceholderDeclaration(QString& text, const QString& prefix) {
    text.remove(placeholderDeclaration(prefix));
}

}  // namespace veredan
