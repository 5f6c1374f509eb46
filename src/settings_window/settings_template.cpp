/*
 * Builds the description of the settings window's fields, grid columns and dictionary from
 * apostrophe-separated texts. The section kinds are settled first, since field and column records
 * are kept only if their kind is among them. Records are then spread over parallel lists in which
 * one index stands for one field or one column, and the size and width lines of the program
 * folder's file are applied last. Document mode adds generated fields and two renaming steps, and
 * it can stop early with a flag set in the result.
 */
#include "settings_window/settings_template.h"

#include <QDir>

#include "common/numbers.h"
#include "document/table_settings_sizes.h"
#include "settings_window/settings_document_template.h"

namespace veredan {
namespace {

// These widths must agree with the indexes read below: a field record is used up to r[16], a
// column record up to r[10], a dictionary record up to r[3]. A smaller width would make those
// reads run past the record.
constexpr int kFieldWidth = 17;
constexpr int kGridColumnWidth = 11;
constexpr int kDictionaryWidth = 4;

// The captions and notes of the built-in fields.
const QString kServiceCaption = QStringLiteral("Адрес сервиса обновления");
const QString kTimeoutCaption = QStringLiteral("Время ожидания ответа (сек.)");
const QString kTimeoutNote = QStringLiteral("(если не заполнено или 0, используется значение 150)");
const QString kSignInCaption = QStringLiteral("Авторизация на сервисе обновления");
const QString kLoginNote =
    QStringLiteral("(логин, с которым Вы входите на сервис обновления программы; обязательно для заполнения)");
const QString kPasswordNote =
    QStringLiteral("(пароль, с которым Вы входите на сервис обновления программы; обязательно для заполнения)");

// Pads the given values to 16 and adds the format as the 17th. The time-out field, for example,
// passes 6 values, gets 10 empty ones and then "-2". The closing apostrophe lets records be joined
// by plain concatenation, and no value may itself contain an apostrophe, as it would shift all
// that follow.
QString fieldRecord(const QStringList& firstEight, const QString& format) {
    QStringList values = firstEight;
    while (values.size() < 16) values << QString();
    values << format;
    return values.join(QLatin1Char('\'')) + QLatin1Char('\'');
}

// Every list gets exactly one entry per call, so the same index describes the same field in all of
// them. A list left out here would be off by one for every later field. The record must hold 17
// values.
void appendFieldRecord(SettingsTemplate& t, const QStringList& r) {
    DocumentDefinition& d = t.definition;
    d.sFieldSectionKinds << r[0];
    d.sFieldKeys << r[1];
    d.sFieldCaptions << r[2];
    d.sFieldNotes << r[3];
    d.sFieldControlKinds << r[4];
    // The rows as a whole number read from the text.
    const QString rows = QString::number(sizeSettingValue(r[5]).value_or(0));
    d.sFieldSizes << rows;
    d.sFieldDefaultSizes << rows;
    d.sFieldLayoutSizes << rows;
    d.sFieldHighlightFlags << r[6];
    d.sFieldBrowseModes << r[7];
    d.sFieldXmlPaths << r[8];
    t.sXMLOM << r[9];
    t.iorM << r[10];
    t.kolSimvM << r[11];
    d.sFieldDictionaries << r[12];
    t.VXMLM << r[13];
    t.sFCadNM << r[14];
    t.sFiltrM << r[15];
    t.sOkrM << r[16];
    // No record value feeds this list; the empty entry keeps it as long as the others.
    d.sFieldXmlSubPaths << QString();
}

}  // namespace

SettingsTemplateTexts SettingsTemplateTexts::builtin() {
    const QString kind = kSettingsSectionKey;
    const QString one = QStringLiteral("1");
    SettingsTemplateTexts texts;
    texts.fields =
        fieldRecord({kind, QStringLiteral("МПТаврелОбновление"), kServiceCaption, QString(), QStringLiteral("Текст"),
                     one, QString(), one},
                    QString()) +
        fieldRecord({kind, QStringLiteral("МПТаймаутСайт"), kTimeoutCaption, kTimeoutNote, QStringLiteral("Текст"), one},
                    QStringLiteral("-2")) +
        fieldRecord({kind, QString(), kSignInCaption, QString(), QStringLiteral("Разделитель"), one}, QString()) +
        fieldRecord({kind, QStringLiteral("МПЛогин"), QStringLiteral("! Логин"), kLoginNote, QStringLiteral("Текст"), one},
                    QString()) +
        fieldRecord({kind, QStringLiteral("МППароль"), QStringLiteral("! Пароль"), kPasswordNote,
                     QStringLiteral("Пароль"), one},
                    QString());
    return texts;
}

bool SettingsTemplate::isReadOnly(int field) const {
    // The added zero gives an empty or absent flag a number to read: "" becomes "0" and is not
    // read-only, while "1" becomes "01" and is.
    return ReadLeadingNumber(QLatin1Char('0') + redM().value(field)) == 1;
}

QList<QStringList> templateRecords(const QString& text, int width) {
    QList<QStringList> records;
    if (width <= 0) return records;
    // Splitting yields at least one part even for an empty text, so there is always a last value
    // to remove.
    QStringList values = text.split(QLatin1Char('\''));
    values.removeLast();  // the text after the last apostrophe
    // With 35 values and a width of 17 this gives two records, and the one value left over is
    // dropped.
    for (qsizetype start = 0; start + width <= values.size(); start += width) records << values.mid(start, width);
    return records;
}

SettingsTemplate BuildSettingsTemplate(const SettingsTemplateTexts& texts, const QString& programFolder) {
    return BuildSettingsTemplate(texts, programFolder, SettingsWindowOpening{}, {});
}

SettingsTemplate BuildSettingsTemplate(const SettingsTemplateTexts& texts, const QString& programFolder,
                                       const SettingsWindowOpening& opening, const OwnerWindowFinder& findOwner) {
    SettingsTemplate t;
    DocumentDefinition& d = t.definition;

    const bool documentMode = !opening.rejim;
    QList<QStringList> generated;
    if (documentMode) {
        // This has to succeed before sSectionKindKeys[0] is read below.
        if (!SelectDocumentKind(d, texts.sectionKinds, opening.sRVers)) {
            t.kindMissing = true;
            return t;
        }
        const QString kind = d.sSectionKindKeys[0];
        // The finder is tested before the call because calling an empty std::function throws. A
        // null owner is passed on, and GeneratedPrintedDocumentRecords decides whether the build
        // can go on.
        OwnerWindow* owner = KindReadsOwner(kind) && findOwner ? findOwner(opening.isOwner) : nullptr;
        if (!GeneratedPrintedDocumentRecords(t, kind, opening, owner, generated)) {
            t.ownerMissing = true;
            return t;
        }
    } else {
        // One section kind: required, single-copy, without raster or drawing.
        d.sSectionKindKeys << kSettingsSectionKey;
        d.sSectionKindTitles << kSettingsSectionKey;
        d.sSectionKindCaptions << kSettingsSectionKey;
        d.bRequiredSectionKinds << true;
        d.bMultiCopySectionKinds << false;
        d.bRasterSectionKinds << false;
        d.bGraphicSectionKinds << false;
    }

    // Generated fields come first and so take the lowest field indexes; in settings mode there are
    // none.
    QList<QStringList> records = generated;
    records << templateRecords(texts.fields, kFieldWidth);
    for (const QStringList& r : std::as_const(records)) {
        if (d.sSectionKindKeys.contains(r[0])) appendFieldRecord(t, r);  // exact, letter case counts
    }
    setSectionFirstFields(d);
    if (documentMode) RenameKindAfterFields(t);

    for (const QStringList& r : templateRecords(texts.gridColumns, kGridColumnWidth)) {
        // The kind keys are compared as they stand after RenameKindAfterFields, not as they were
        // when the fields were filtered.
        if (!d.sSectionKindKeys.contains(r[0])) continue;
        d.sColumnSections << r[0];
        d.sColumnTables << r[1];
        d.sColumnKeys << r[2];
        d.sColumnCaptions << r[3];
        d.sColumnWidths << r[4];
        d.sColumnKinds << r[5];
        d.sColumnFormats << r[6];
        t.kolSimvTM << r[7];
        t.idCSTM << r[8];
        d.sColumnDictionaries << r[8];  // the shared cell editing reads the column's classifier here
        t.sXMLOTM << r[9];
        t.sFCadNTM << r[10];
    }
    // Copied before the width lines are applied below, so the default widths do not take in the
    // file's values.
    d.sColumnDefaultWidths = d.sColumnWidths;
    if (documentMode) RenameKindAfterColumns(t);

    // Dictionary records carry no section kind, so all complete ones are taken.
    for (const QStringList& r : templateRecords(texts.dictionary, kDictionaryWidth)) {
        d.sDictionaryNames << r[0];
        d.sDictionaryCodes << r[1];
        d.sDictionaryTexts << r[2];
        d.sDictionaryFlags << r[3];
    }

    const TableSettingsLines read =
        programFolder.isEmpty()
            ? TableSettingsLines()
            : readTableSettingsLines(QDir(programFolder).filePath(QString::fromLatin1(kSettingsTableSettingsFileName)));
    // These steps run once all fields and columns are in place. The notice about reading the file
    // is handed to the caller in the result; nothing is shown from here.
    applySizeOverrides(d, read.lines);
    setTableFirstColumns(d);
    applyColumnWidthOverrides(d, read.lines);
    t.tableSettingsNotice = read.notice;
    return t;
}

}  // namespace veredan
