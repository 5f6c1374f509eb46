/*
 * Checks the built-in document definition against fixed values in two layers. Checksums over whole
 * tables catch a change in a covered cell, and the other tests name single rows, ranges and sums,
 * so that a failure also shows where it lies. The definition is held as parallel lists, in which
 * one index across several lists makes up a row, and as lists of first indexes that tie section
 * kinds to their fields and fields to their columns. The fixture builds it anew for each test.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QMap>

#include "document/document_definition.h"

namespace veredan {
namespace {

// SHA-256 (hex) of the rows, cells joined by U+001F and rows by U+001E, in
// UTF-8. The expected values were computed from the definition's own tables.
QByteArray tableDigest(const QList<QStringList>& columns) {
    QStringList rows;
    // The first column sets the number of rows. A shorter column is filled with "<missing>", which
    // changes the digest, but extra rows in a longer one do not enter it, so a matching digest
    // alone says nothing about surplus rows.
    const qsizetype rowCount = columns.isEmpty() ? 0 : columns.first().size();
    for (qsizetype row = 0; row < rowCount; ++row) {
        QStringList cells;
        for (const QStringList& column : columns)
            cells << column.value(row, QStringLiteral("<missing>"));
        // The separators keep the cell borders in the digest: without them the cells "ab", "c" and
        // "a", "bc" would hash alike.
        rows << cells.join(QChar(0x1f));
    }
    return QCryptographicHash::hash(rows.join(QChar(0x1e)).toUtf8(), QCryptographicHash::Sha256).toHex();
}

QStringList flags(const QList<bool>& values) {
    QStringList texts;
    for (bool value : values)
        texts << (value ? QStringLiteral("1") : QStringLiteral("0"));
    return texts;
}

class BuiltinDefinition : public ::testing::Test {
protected:
    DocumentDefinition d = DocumentDefinition::buildBuiltin();
};

// A row added to one list has to be added to its parallel lists too, or an index stops meaning the
// same row in all of them. Unequal sizes are the first sign of such a slip.
TEST_F(BuiltinDefinition, HasTheCountsOfEveryTableAndParallelLists) {
    EXPECT_EQ(d.sectionKindCount(), 6);
    EXPECT_EQ(d.fieldCount(), 122);
    EXPECT_EQ(d.columnCount(), 33);
    EXPECT_EQ(d.sHintTexts.size(), 19);
    EXPECT_EQ(d.sDictionaryNames.size(), 93);

    for (const QStringList* list : {&d.sSectionKindCaptions, &d.sSectionKindTitles})
        EXPECT_EQ(list->size(), 6);
    for (const QStringList* list : {&d.sFieldSectionKinds, &d.sFieldCaptions, &d.sFieldNotes, &d.sFieldControlKinds,
                                    &d.sFieldSizes, &d.sFieldDefaultSizes, &d.sFieldLayoutSizes,
                                    &d.sFieldHighlightFlags, &d.sFieldBrowseModes, &d.sFieldDictionaries,
                                    &d.sFieldXmlPaths, &d.sFieldXmlSubPaths})
        EXPECT_EQ(list->size(), 122);
    EXPECT_EQ(d.lFieldFirstColumns.size(), 122);
    for (const QStringList* list : {&d.sColumnSections, &d.sColumnTables, &d.sColumnCaptions, &d.sColumnWidths,
                                    &d.sColumnDefaultWidths, &d.sColumnKinds, &d.sColumnFormats})
        EXPECT_EQ(list->size(), 33);
    for (const QStringList* list : {&d.sHintSectionKinds, &d.sHintFieldKeys, &d.sHintTableNotes})
        EXPECT_EQ(list->size(), 19);
    for (const QStringList* list : {&d.sDictionaryCodes, &d.sDictionaryTexts, &d.sDictionaryFlags})
        EXPECT_EQ(list->size(), 93);
}

TEST_F(BuiltinDefinition, EveryTableMatchesItsChecksum) {
    // The order of the columns is part of the digest, so it must not be rearranged. The captions
    // of the section kinds, the default and layout sizes and the default widths are in no digest;
    // other tests compare them with lists that are. After an intended change to a table its digest
    // has to be computed again.
    EXPECT_EQ(tableDigest({d.sSectionKindKeys, d.sSectionKindTitles, flags(d.bRequiredSectionKinds),
                           flags(d.bMultiCopySectionKinds), flags(d.bRasterSectionKinds),
                           flags(d.bGraphicSectionKinds)}),
              "3970f772a8b53bf8843356b39f2bc83f2344ebebedcdcb8053f7a14164c6abd2");
    EXPECT_EQ(tableDigest({d.sFieldSectionKinds, d.sFieldKeys, d.sFieldCaptions, d.sFieldNotes, d.sFieldControlKinds,
                           d.sFieldSizes, d.sFieldHighlightFlags, d.sFieldBrowseModes, d.sFieldDictionaries,
                           d.sFieldXmlPaths, d.sFieldXmlSubPaths}),
              "cd11c8c59bd8439286a35b8ed061142e2f82e88d4262e748f50223f91b9841b8");
    EXPECT_EQ(tableDigest({d.sColumnSections, d.sColumnTables, d.sColumnKeys, d.sColumnCaptions, d.sColumnWidths,
                           d.sColumnKinds, d.sColumnFormats}),
              "82428ba1f8776b0725fdae9d71dba1406eff0d06088a5b643c2d7360661b2541");
    EXPECT_EQ(tableDigest({d.sHintSectionKinds, d.sHintFieldKeys, d.sHintTexts, d.sHintTableNotes}),
              "d7902cc548deb2ee54f885195c802a15261982d39a0ea51575bf724049c408d2");
    EXPECT_EQ(tableDigest({d.sDictionaryNames, d.sDictionaryCodes, d.sDictionaryTexts, d.sDictionaryFlags}),
              "a08434590d5d4fe51e09c7e503042c38498c7db5d23c84f87e1ee0a51d6fe7fb");
}

TEST_F(BuiltinDefinition, SectionKindsHaveTheirKeysFlagsAndFirstFields) {
    EXPECT_EQ(d.sSectionKindKeys,
              (QStringList{"Титульный", "Настройки", "Чертеж", "Участок", "ОКС", "Разделение"}));
    EXPECT_EQ(d.sSectionKindCaptions, d.sSectionKindKeys);
    EXPECT_EQ(d.sSectionKindTitles[0], "Титульный лист");
    EXPECT_EQ(d.sSectionKindTitles[5], "4. Информация о разделении земельного участка");
    EXPECT_EQ(d.bRequiredSectionKinds, QList<bool>(6, true));
    EXPECT_EQ(d.bMultiCopySectionKinds, QList<bool>(6, false));
    EXPECT_EQ(d.bRasterSectionKinds, (QList<bool>{false, false, true, false, false, false}));
    EXPECT_EQ(d.bGraphicSectionKinds, (QList<bool>{false, false, true, false, false, false}));

    // A fatal check, because the lines below index into this list.
    ASSERT_EQ(d.lSectionKindFirstFields.size(), DocumentDefinition::kFirstFieldSlots);
    // The first six entries are where the kinds start, and the seventh is the field count, which
    // closes the last range. Kind 0 covers fields 0 to 19, and kind 5 covers 116 to 121.
    EXPECT_EQ(d.lSectionKindFirstFields.first(7), (QList<int>{0, 20, 57, 76, 100, 116, 122}));
    // Every field lies in the range of its own kind.
    for (int k = 0; k < 6; ++k) {
        for (int f = d.lSectionKindFirstFields[k]; f < d.lSectionKindFirstFields[k + 1]; ++f)
            EXPECT_EQ(d.sFieldSectionKinds[f], d.sSectionKindKeys[k]) << f;
    }
}

TEST_F(BuiltinDefinition, FirstFieldsOfEachKindHoldTheirRows) {
    struct Row { int field; const char* key; const char* controlKind; const char* size; const char* caption; };
    // The first six rows are the starting fields of the six kinds, and 121 is the last field of
    // all. Fields 20, 100 and 116 have an empty key, so a key does not always identify a field.
    const Row rows[] = {
        {0, "ТЛНомер", "Текст", "1", "Градостроительный план земельного участка №"},
        {20, "", "Разделитель", "1", "Общие настройки программы:"},
        {57, "ЧРазделительТ", "Разделитель", "1", "Каталог координат точек"},
        {76, "ИНФНаимПредстОргМСамоупр", "Комбо", "1", "Наименование представительного органа местного самоуправления"},
        {100, "", "Разделитель", "1", "3.1. Объекты капитального строительства"},
        {116, "", "Разделитель", "1", "Документ, определяющий возможность или невозможность разделения"},
        {121, "РЗУДок", "Расчет", "0", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(d.sFieldKeys[row.field], QString::fromUtf8(row.key));
        EXPECT_EQ(d.sFieldControlKinds[row.field], QString::fromUtf8(row.controlKind));
        EXPECT_EQ(d.sFieldSizes[row.field], QString::fromUtf8(row.size));
        EXPECT_EQ(d.sFieldCaptions[row.field], QString::fromUtf8(row.caption));
    }
}

TEST_F(BuiltinDefinition, FieldsCarryTheirSpecialColumns) {
    // The caption of field 3 begins with a Latin capital C.
    EXPECT_EQ(d.sFieldCaptions[3].at(0), QChar(u'C'));
    EXPECT_EQ(d.sFieldDictionaries[3], "dRegionsRF");
    EXPECT_EQ(d.sFieldXmlSubPaths[8], "Areas,Area");
    EXPECT_EQ(d.sFieldHighlightFlags[8], "1");
    EXPECT_EQ(d.sFieldBrowseModes[30], "5");
    EXPECT_EQ(d.sFieldDictionaries[35], "psTipPict");
    EXPECT_EQ(d.sFieldDictionaries[62], "ОсноваМасштаб");
    EXPECT_EQ(d.sFieldNotes[22], "(по умолчанию \"да\")");
    EXPECT_EQ(d.sFieldXmlPaths[6],
              "/Package/Federal/Cadastral_Regions/Cadastral_Region/Cadastral_Districts/Cadastral_District/"
              "Cadastral_Blocks/Cadastral_Block/Parcels/Parcel/@CadastralNumber");

    // These are the last fields of kinds 3, 4 and 5, just before the starts at 100 and 116 and the
    // end at 122.
    for (int field : {99, 115, 121}) {
        EXPECT_EQ(d.sFieldControlKinds[field], "Расчет");
        EXPECT_EQ(d.sFieldSizes[field], "0");
        EXPECT_TRUE(d.sFieldCaptions[field].isEmpty());
    }
    // Only the empty caption tells these separators from headed ones such as field 20, so their
    // positions are fixed as a full list, in rising order.
    QList<int> separatorsWithoutCaption;
    for (int field = 0; field < d.fieldCount(); ++field) {
        if (d.sFieldControlKinds[field] == "Разделитель" && d.sFieldCaptions[field].isEmpty())
            separatorsWithoutCaption << field;
    }
    EXPECT_EQ(separatorsWithoutCaption, (QList<int>{16, 18, 34, 36, 43, 50, 70, 74, 97, 113, 119}));
    EXPECT_EQ(d.sFieldSizes[58], "10");
    EXPECT_EQ(d.sFieldSizes[60], "5");
    EXPECT_EQ(d.sFieldDefaultSizes, d.sFieldSizes);
    EXPECT_EQ(d.sFieldLayoutSizes, d.sFieldSizes);
}

TEST_F(BuiltinDefinition, GridColumnsStartEachTableAndAddUpTo85Percent) {
    struct Row { int row; const char* table; const char* key; const char* caption; const char* width; const char* kind; const char* format; };
    // Rows 0, 11, 17 and 27 open the four tables, and the same numbers return as the first columns
    // of fields in the next test. Row 2 adds a column with the format "-1", and row 32 is the last
    // column of all.
    const Row rows[] = {
        {0, "ЧТочки", "ППНомерЗемУч", "Обозначение земельного участка", "9", "", ""},
        {2, "ЧТочки", "ППX", "X, м", "9", "", "-1"},
        {11, "ЧЛинии", "ППЛНачало", "Начальная точка", "20", "4", ""},
        {17, "РазмОбКапСтр", "ИНФКадНомЗУ", "Кадастровый номер земельного участка согласно чертежу градостр. плана", "17", "", ""},
        {27, "РазмОбКапСтрНР", "ИНФКадНомЗУУ", "Номер участка согласно чертежу градостроительного плана", "25", "", ""},
        {32, "РазмОбКапСтрНР", "ИНФОхрЗЗУНР", "Охранные зоны", "12", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row);
        EXPECT_EQ(d.sColumnTables[row.row], QString::fromUtf8(row.table));
        EXPECT_EQ(d.sColumnKeys[row.row], QString::fromUtf8(row.key));
        EXPECT_EQ(d.sColumnCaptions[row.row], QString::fromUtf8(row.caption));
        EXPECT_EQ(d.sColumnWidths[row.row], QString::fromUtf8(row.width));
        EXPECT_EQ(d.sColumnKinds[row.row], QString::fromUtf8(row.kind));
        EXPECT_EQ(d.sColumnFormats[row.row], QString::fromUtf8(row.format));
    }
    // A missing key starts at 0, so the widths can be added up by table name. A width that is no
    // number counts as 0 in toInt and would show as a wrong sum.
    QMap<QString, int> widths;
    for (int row = 0; row < d.columnCount(); ++row)
        widths[d.sColumnTables[row]] += d.sColumnWidths[row].toInt();
    EXPECT_EQ(widths.size(), 4);
    for (auto it = widths.cbegin(); it != widths.cend(); ++it)
        EXPECT_EQ(it.value(), 85) << it.key().toStdString();
    EXPECT_EQ(d.sColumnDefaultWidths, d.sColumnWidths);
}

TEST_F(BuiltinDefinition, OnlyTheFourTablesHaveFirstColumns) {
    // A field without columns is marked by -1 and not by 0, because 0 is a real first column, that
    // of field 58.
    const QMap<int, int> tables{{58, 0}, {60, 11}, {87, 17}, {96, 27}};
    for (int field = 0; field < d.fieldCount(); ++field)
        EXPECT_EQ(d.lFieldFirstColumns[field], tables.value(field, -1)) << field;
}

TEST_F(BuiltinDefinition, HintsAreWholeLinesJoinedByCrLf) {
    const QString h2 = "Заполняется на земельные участки, на которые действие градостроительного регламента распространяется.";
    const QString h3 = "Заполняется на земельный участок, на который градостроительный регламент не устанавливается.";
    const QString h4 = "Заполняется на земельный участок, на который градостроительный регламент не распространяется.";
    // Rows 2, 7 and 14 are built from the same three lines, so a new wording has to go into all
    // the rows that use it.
    EXPECT_EQ(d.sHintTexts[2], h2 + "\r\n" + h3 + "\r\n" + h4);
    EXPECT_EQ(d.sHintTexts[7], h2);
    EXPECT_EQ(d.sHintTexts[14], h3 + "\r\n" + h4);
    // Field keys may repeat among the hints: rows 7 and 14 share a key but have different texts,
    // so the key alone does not pick out a row.
    EXPECT_EQ(d.sHintFieldKeys[14], d.sHintFieldKeys[7]);
    EXPECT_EQ(d.sHintFieldKeys[15], d.sHintFieldKeys[8]);
    // Hint 0 has fifteen lines and, alone, a line break at its end.
    EXPECT_EQ(d.sHintTexts[0].count("\r\n"), 15);
    // Joining fifteen lines gives fourteen breaks; the one at the end makes the fifteenth.
    EXPECT_TRUE(d.sHintTexts[0].endsWith("\r\n"));
    for (int row = 1; row < d.sHintTexts.size(); ++row)
        EXPECT_FALSE(d.sHintTexts[row].endsWith("\n")) << row;
    EXPECT_TRUE(d.sHintFieldKeys[0].isEmpty());
    EXPECT_EQ(d.sHintTableNotes, QStringList(19, QString()));
}

TEST_F(BuiltinDefinition, DictionariesAreRunsOfRowsInOrder) {
    // The three dictionaries fill all 93 rows, 2 + 87 + 4. A first index and a count give the
    // bounds of a run: dRegionsRF starts at 2 and ends at 88, the row with code 99, and psTipPict
    // takes 89 to 92.
    EXPECT_EQ(d.sDictionaryNames.count("ОсноваМасштаб"), 2);
    EXPECT_EQ(d.sDictionaryNames.count("dRegionsRF"), 87);
    EXPECT_EQ(d.sDictionaryNames.count("psTipPict"), 4);
    EXPECT_EQ(d.sDictionaryNames.indexOf("dRegionsRF"), 2);
    EXPECT_EQ(d.sDictionaryNames.indexOf("psTipPict"), 89);
    EXPECT_EQ(d.sDictionaryCodes[2], "01");
    EXPECT_EQ(d.sDictionaryTexts[2], "Республика Адыгея (Адыгея)");
    EXPECT_EQ(d.sDictionaryCodes[88], "99");
    EXPECT_EQ(d.sDictionaryTexts[88], "Значение отсутствует");
    EXPECT_EQ(d.sDictionaryTexts.mid(89), (QStringList{"JPEG", "PNG", "BMP", "WMF"}));
    EXPECT_TRUE(d.sDictionaryTexts[1].endsWith("законодательства)."));
    // QString compares a null and an empty text as equal, so this says only that the flags hold no
    // text.
    EXPECT_EQ(d.sDictionaryFlags, QStringList(93, QString()));
}

}  // namespace
}  // namespace veredan
