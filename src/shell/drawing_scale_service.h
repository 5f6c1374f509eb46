#pragma once

#include <QString>

#include "editing/calculation/calculation_command.h"

namespace veredan {

class DocumentPages;
class OfficeConverter;
class Prompts;
struct DrawingLists;

// The drawing scale over the open document: the print template named in the
// section copy's template field, the drawing of the selected tab (its points
// and registered raster) and the template's drawing frame, measured through
// the office converter when the template needs converting.
class PagesDrawingScale final : public DrawingScaleService {
public:
    PagesDrawingScale(DocumentPages& pages, DrawingLists& lists, Prompts& prompts, QString programFolder,
                      OfficeConverter& converter)
        : m_pages(pages), m_lists(lists), m_prompts(prompts), m_programFolder(std::move(programFolder)),
          m_converter(converter) {}

    std::optional<QString> computeDrawingScale(int element) override;

private:
    DocumentPages& m_pages;
    DrawingLists& m_lists;
    Prompts& m_prompts;
    QString m_programFolder;
    OfficeConverter& m_converter;
};

}  // namespace veredan
