/*
 * Works out the drawing scale for one field: the element number gives the section copy, whose
 * template field names the print template. The selected drawing's points and raster join it in one
 * input for calculateDrawingScale, which measures the template's frame through the converter.
 */
#include "shell/drawing_scale_service.h"

#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "drawing/drawing_command.h"
#include "output/templates/drawing_scale.h"
#include "output/templates/template_frame_match.h"

namespace veredan {

// Element numbers pack the copy, counted from zero, above the field: 2015 is field 15 of copy 3.
std::optional<QString> PagesDrawingScale::computeDrawingScale(int element) {
    const DocumentDefinition& definition = m_pages.definition();
    const int field = element % 1000;
    const int copy = element / 1000 + 1;
    const int kind = definition.НомерРаздела(definition.sFieldSectionKinds.value(field));

    // The section's template field: "ШБ" and the tab caption without "*".
    QString caption = definition.sSectionKindCaptions.value(kind);
    caption.remove(QLatin1Char('*'));
    QString templateName;
    if (const int templateField = definition.НомерЗакладки(QStringLiteral("ШБ") + caption); templateField >= 0) {
        // A missing or blank text leaves the name empty; any other text is passed on untrimmed.
        const QString text = m_pages.fieldText(elementNumber(copy, templateField)).value_or(QString());
        if (!text.trimmed().isEmpty()) templateName = text;
    }

    // Must run before the input is built, which reads the points, section and copy from m_lists.
    CollectSelectedDrawing(m_pages, m_lists);
    const DrawingScaleInput input{templateName, definition.sSectionKindKeys.value(kind), m_programFolder,
                                  m_lists.pointRecords, m_pages.state().raster(m_lists.lViewSection, m_lists.lViewCopy)};
    OfficeTemplateFrameMeasurer measurer(m_converter);
    return calculateDrawingScale(input, m_prompts, m_pages.status(), measurer);
}

}  // namespace veredan
