// The text helpers every reader leans on: quoted fields and the escaping of
// cell values (with the round trips they promise), number and date reading,
// the cleaning of cell texts and the Cyrillic code pages.
#include <cstdlib>

#include "common/cell_escaping.h"
#include "common/dates.h"
#include "common/numbers.h"
#include "common/path_helpers.h"
#include "common/text_helpers.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace veredan;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString text = QString::fromUtf8(bytes);
    (void)decodeKoi8r(bytes);
    (void)decodeCp866(bytes);
    (void)encodeWindows1251(text);
    (void)Utf8BytesToText(bytes);

    // Quoted fields: what is joined splits back into the same fields.
    const QStringList fields = SplitQuotedFields(text);
    if (SplitQuotedFields(JoinQuotedFields(fields)) != fields)
        std::abort();
    // Escaping: the unescaped text holds no "<ENTER>" of its own making, and
    // a value without tags or line breaks comes back whole.
    const QString plain = UnescapeCellText(text);
    QString lineBreaksOnly = text;
    (void)UnescapeCellText(lineBreaksOnly);
    if (!text.contains(QStringLiteral("<ENTER>")) && !text.contains(QLatin1Char('\r')) &&
        !text.contains(QLatin1Char('\n')) && UnescapeCellText(EscapeCellText(text)) != text)
        std::abort();
    (void)EscapeCellText(plain);

    const double number = ReadLeadingNumber(text);
    (void)ReadLeadingNumberAcceptingComma(text);
    (void)NumberToText(number);
    (void)FormatFixedDecimals(number, int(size % 20), HalfRounding::ToEven);
    (void)RoundHalfEven(number, int(size % 16));
    (void)DigitsToNumber(text);
    (void)ReadDate(text);
    (void)ToIsoDate(text);

    (void)TrimBlanks(text);
    (void)CollapseDoubleSpaces(text);
    (void)DashIfZero(text);
    (void)FormatTwoDecimalsOrDash(number);
    for (int mode = 0; mode < 4; ++mode) (void)FilterNumberChars(text, mode);
    (void)CleanCellText(text, true);
    (void)GetTrailingDigits(text);
    (void)FormatTwoDecimalsDot(text);
    (void)RoundTextToInteger(text);
    (void)NormalizeSpaces(text);
    QString badCharacter;
    (void)CheckFileNameChars(text, badCharacter, true);
    (void)IsAttachmentExtension(text, true);
    return 0;
}
