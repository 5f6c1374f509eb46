#include "import/cadastral/import_numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/numbers.h"

namespace veredan {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// True when the text, blanks skipped, begins with an optional sign and then a
// digit, or a separator followed by a digit.
bool startsWithNumber(const QString& text) {
    int i = 0;
    const int n = int(text.size());
    const auto skip = [&] {
        while (i < n && isBlank(text[i])) ++i;
    };
    skip();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    skip();
    if (i < n && (text[i] == u'.' || text[i] == u',')) {
        ++i;
        skip();
    }
    return i < n && text[i] >= u'0' && text[i] <= u'9';
}

}  // namespace

std::optional<double> ReadCoordinateText(const QString& text) {
    if (!startsWithNumber(text)) return std::nullopt;
    const double value = ReadLeadingNumberAcceptingComma(text);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::int32_t> ReadWholeNumberText(const QString& text) {
    // Plain digits, the spelling of nearly every point number, are read
    // without the floating-point parse; nine digits never overflow.
    if (!text.isEmpty() && text.size() <= 9 &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        std::int32_t value = 0;
        for (const QChar c : text) value = value * 10 + (c.unicode() - u'0');
        return value;
    }
    QString clean = text.trimmed();
    clean.replace(QLatin1Char(','), QLatin1Char('.'));
    if (clean.isEmpty()) return std::nullopt;
    bool ok = false;
    const double value = clean.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    const double rounded = std::nearbyint(value);  // the default rounding mode: half to even
    if (rounded < double(std::numeric_limits<std::int32_t>::min()) ||
        rounded > double(std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(rounded);
}

}  // namespace veredan
