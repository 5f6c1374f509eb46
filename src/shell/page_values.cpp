#include "shell/page_values.h"

#include "common/dates.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "platform/grid_model.h"
#include "platform/grid_view.h"
#include "shell/raster_mapping.h"

namespace veredan {

namespace {

const QString kDateForm = QStringLiteral("dd.MM.yyyy");

}  // namespace

int PageValues::copyCount(int kind) const { return m_state.copyCount(kind); }
bool PageValues::copyPresent(int kind, int copy) const { return m_state.copyPresent(kind, copy); }
bool PageValues::copyPrinted(int kind, int copy) const { return m_state.copyPrinted(kind, copy); }

std::optional<DocumentFileRaster> PageValues::raster(int kind, int copy) const {
    const RasterRecord* record = m_state.raster(kind, copy);
    if (!record || !record->registered) return std::nullopt;
    return toDocumentFileRaster(*record);
}

std::optional<FieldValue> PageValues::fieldValue(int element, ValueKind kind) const {
    FieldValue value;
    value.kind = kind;
    switch (kind) {
    case ValueKind::Text:
    case ValueKind::Combo: {
        const std::optional<QString> text = m_pages.fieldText(element);
        if (!text) return std::nullopt;
        value.text = *text;
        return value;
    }
    case ValueKind::Date: {
        const std::optional<QDate> date = m_pages.fieldDate(element);
        if (!date) return std::nullopt;
        value.date = *date;
        return value;
    }
    case ValueKind::CheckBox: {
        const std::optional<bool> checked = m_pages.fieldChecked(element);
        if (!checked) return std::nullopt;
        value.checked = *checked;
        return value;
    }
    case ValueKind::Table:
    case ValueKind::None:
        break;
    }
    return std::nullopt;
}

int PageValues::tableRowCount(int element) const { return PageLists::tableRowCount(element); }

int PageValues::tableColumnCount(int element) const {
    const GridModel* grid = m_pages.grid(element);
    return grid ? grid->cols() : 0;
}

QString PageValues::tableCell(int element, int row, int column) const {
    return PageLists::tableCell(element, row, column);
}

std::optional<QString> PageValues::valueText(int element) const {
    if (const std::optional<bool> checked = m_pages.fieldChecked(element))
        return *checked ? QStringLiteral("1") : QStringLiteral("0");
    if (const std::optional<QDate> date = m_pages.fieldDate(element)) return date->toString(kDateForm);
    return m_pages.fieldText(element);
}

bool PageValues::setValueText(int element, const QString& text) {
    if (m_pages.fieldChecked(element)) {
        bool isNumber = false;
        const int state = text.trimmed().toInt(&isNumber);
        if (!isNumber) return false;
        return m_pages.setFieldChecked(element, state != 0);
    }
    if (m_pages.fieldDate(element)) {
        const QDate date = ReadDate(text);
        return date.isValid() && m_pages.setFieldDate(element, date);
    }
    return m_pages.setFieldText(element, text);
}

}  // namespace veredan
