/*
 * Lets printing tests run without controls or a real printer. A test fills the maps of the field
 * reader and sets the printer's answer, runs the code under test, then looks at the recorded
 * calls. Written packages are opened again in memory and their parts compared as text.
 */
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

#include "document/document_definition.h"
#include "document/document_state.h"
#include "output/printing/print_selection.h"
#include "output/printing/section_content.h"
#include "platform/office/office_package.h"
#include "platform/xml/xml_document.h"

namespace veredan::testing {

// Field values and grids by element, as the controls would hold them.
class FakeFieldReader final : public PrintFieldReader {
public:
    std::map<int, PrintedFieldReading> fields;
    std::map<int, std::vector<QStringList>> grids;  // row 0 the header

    // An element without an entry gives a default reading, not an empty optional, so callers see a
    // field with nothing in it.
    std::optional<PrintedFieldReading> field(int element, const QString&) const override {
        const auto it = fields.find(element);
        if (it == fields.end()) return PrintedFieldReading{};
        return it->second;
    }
    // The header is counted too: a header and two data rows give 3.
    int tableRowCount(int element) const override {
        const auto it = grids.find(element);
        return it == grids.end() ? 0 : int(it->second.size());
    }
    // The header alone sets the width; a shorter row below it reads as empty strings in tableCell.
    int tableColumnCount(int element) const override {
        const auto it = grids.find(element);
        return it == grids.end() || it->second.empty() ? 0 : int(it->second.front().size());
    }
    QString tableCell(int element, int row, int column) const override {
        const auto it = grids.find(element);
        if (it == grids.end() || row >= int(it->second.size())) return {};
        const QStringList& cells = it->second[size_t(row)];
        return column < cells.size() ? cells[column] : QString();
    }
};

// Remembers every print the commands asked for, with the selection it saw.
class RecordingPrinter final : public SectionPrinter {
public:
    struct Call {
        PrintApplication application;
        int currentKind;
        int currentCopy;
        std::vector<std::pair<int, int>> selected;  // (kind, copy)
    };
    // Only a reference is kept, so the state must outlive the printer.
    explicit RecordingPrinter(const DocumentState& state) : m_state(state) {}
    PrintedDocuments printSections(PrintApplication application, int currentKind, int currentCopy) override {
        // The selection is copied during the call, since the state may change before the test
        // looks. Kinds count from 0, copies from 1.
        Call call{application, currentKind, currentCopy, {}};
        for (int k = 0; k < DocumentState::kKindSlots; ++k) {
            for (int j = 1; j < DocumentState::kCopySlots; ++j) {
                if (m_state.copyPrinted(k, j)) call.selected.emplace_back(k, j);
            }
        }
        calls.push_back(call);
        return answer;
    }
    std::vector<Call> calls;
    PrintedDocuments answer;  // what every print wrote

private:
    const DocumentState& m_state;
};

// A new plan: every kind one present copy.
inline DocumentState newPlanState(const DocumentDefinition& definition) {
    DocumentState state;
    for (int k = 0; k < definition.sectionKindCount(); ++k) {
        state.setCopyCount(k, 1);
        state.setCopyPresent(k, 1, true);
    }
    return state;
}

// A part of a package, parsed.
inline QString partText(const QByteArray& package, const QString& part) {
    OfficePackage p;
    QString error;
    // The "!" and the error take the place of the XML, so a failed comparison shows why the
    // package did not open. A part that cannot be read gives an empty string.
    if (!p.openBytes(package, &error)) return QStringLiteral("!") + error;
    return QString::fromUtf8(p.readPart(part, &error).value_or(QByteArray()));
}

}  // namespace veredan::testing
