#include "settings_window/placeholder_namespaces.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/xml/xml_markup_sections.h"

namespace veredan {
namespace {

// The request schema's prefixes, in the order their declarations are added.
constexpr std::array<const char*, 14> kPrefixes = {"GKN1",    "Person2", "Org2", "Gov2", "Foreign1",
                                                   "adrInp4", "Qua1",    "Not1", "Doc4", "tns",
                                                   "Doc2",    "DocI3",   "Doc1", "Zon2"};

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }

// The index of the root start tag's "<", or -1: the declaration, comments,
// instructions and the type declaration before it are passed over as the
// parser reads them, so that markup inside them is never taken for the root.
qsizetype rootTagStart(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const char* const begin = utf8.constData();
    const char* const end = begin + utf8.size();
    XmlMarkupSections sections(begin, end);
    for (const char* p = begin; p < end;) {
        const auto* open = static_cast<const char*>(std::memchr(p, '<', std::size_t(end - p)));
        if (!open || open + 1 >= end) return -1;
        p = open + 1;
        if (const char* sectionEnd = sections.sectionHolding(open)) {
            p = sectionEnd;
            continue;
        }
        const QString next = QString::fromUtf8(p, std::min<qsizetype>(4, end - p));
        if (isNameStart(next.at(0))) return QString::fromUtf8(begin, open - begin).size();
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
