#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

#include "platform/xml/xml_document.h"

namespace veredan {

class OfficePackage;

// Most rows of a sheet the program reads, and most columns ("ZZ").
inline constexpr int kMaxOfficeSheetRows = 65536;
inline constexpr int kMaxOfficeSheetColumns = 702;

// The value of a spreadsheet cell as the spreadsheet program hands it over.
struct OfficeCellValue {
    enum class Kind { Empty, Text, Number, Boolean, Unreadable };
    Kind kind = Kind::Empty;
    QString text;       // Text
    double number = 0;  // Number
    bool boolean = false;
};

// The active sheet of a workbook (OOXML "workbookView@activeTab", ODF
// "ActiveTable"; the first sheet when the one named is missing). Cells are
// addressed by column number (A = 1, at most "ZZ") and 1-based row, at most
// kMaxOfficeSheetRows; shared and inline strings, numbers, Booleans and
// errors (unreadable) are told apart.
class OfficeSheet {
public:
    struct Read {
        std::unique_ptr<OfficeSheet> sheet;  // none when the workbook has no sheet
        QString error;
    };
    static Read activeSheetOf(const OfficePackage& package);

    OfficeCellValue cell(int column, int row) const;
    // The last row (at most kMaxOfficeSheetRows) that the sheet writes; the
    // rows after it are empty.
    int lastRow() const { return m_lastRow; }

private:
    struct CellAt {
        int column = 0;
        int count = 0;
        pugi::xml_node node;
    };
    const std::vector<CellAt>& cellsOf(pugi::xml_node row) const;
    OfficeCellValue ooxmlValue(pugi::xml_node cell) const;
    static OfficeCellValue odfValue(pugi::xml_node cell);
    // The text of a shared string, made once: many cells name the same one.
    const QString& sharedText(std::size_t index) const;

    bool m_odf = false;
    XmlDocument m_sheet;
    XmlDocument m_strings;
    std::vector<pugi::xml_node> m_sharedStrings;
    mutable std::vector<std::optional<QString>> m_sharedTexts;  // index as m_sharedStrings, made when first asked for
    std::vector<pugi::xml_node> m_rowsByNumber;  // index = row number, up to kMaxOfficeSheetRows
    int m_lastRow = 0;
    mutable pugi::xml_node m_cachedRow;
    mutable std::vector<CellAt> m_cachedCells;
};

// The column number of spreadsheet letters ("A" = 1, "AA" = 27, "ZZ" = 702);
// nothing for an empty text, other characters or more than two letters.
std::optional<int> SheetColumnNumber(const QString& letters);

}  // namespace veredan
