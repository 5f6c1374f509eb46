// The document reader on its own: the lines of a plan file parsed against the
// built-in definition, checked against the document's row budget and applied
// to a window stand-in that only checks what it is given.
#include <cstdlib>

#include "document/document_definition.h"
#include "fuzz_input.h"
#include "platform/long_work.h"
#include "platform/status_sink.h"
#include "shell/files/document_file.h"
#include "shell/files/document_file_format.h"

namespace veredan::fuzz {
namespace {

// Aborts (a finding) when the reader hands over something outside the bounds it promises.
class CheckingSink final : public DocumentSink {
public:
    void resetDocument() override {}
    void setPlanName(const QString&) override {}
    void setCopyCount(int kind, int count) override { check(kind >= 0 && count >= 0 && count <= kMaxDocumentCopies); }
    void setCopyPresent(int kind, int copy, bool) override { checkCopy(kind, copy); }
    void setCopyPrinted(int kind, int copy, bool) override { checkCopy(kind, copy); }
    void setRaster(int kind, int copy, const DocumentFileRaster&) override { checkCopy(kind, copy); }
    void buildSectionPages() override {}
    bool setFieldValue(int element, const FieldValue&) override { return element >= 0; }
    void setTableRowCount(int element, int rows) override {
        check(element >= 0 && rows >= 2 && rows <= kMaxTableRows + 1);
        m_rows += rows;
        check(m_rows <= kMaxDocumentTableRows);
    }
    bool setTableCell(int element, int row, int column, const QString&, int) override {
        check(element >= 0 && row >= 1 && row <= kMaxTableRows && column >= 1);
        return true;
    }
    void layoutAllPages() override {}
    void finishOpening() override {}

private:
    static void check(bool condition) {
        if (!condition)
            std::abort();
    }
    static void checkCopy(int kind, int copy) { check(kind >= 0 && copy >= 1 && copy <= kMaxDocumentCopies); }
    qint64 m_rows = 0;
};

}  // namespace
}  // namespace veredan::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace veredan;
    static const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    const QStringList lines = fuzz::fileLinesOf(fuzz::bytesOf(data, size));
    DocumentFileContent content = parseDocumentLines(lines, definition);
    if (!documentContentProblem(content).isEmpty())
        return 0;
    fuzz::CheckingSink sink;
    RecordingStatusSink status;
    SilentProgress progress;
    applyDocumentContent(content, sink, status, lines.size(), progress);
    return 0;
}
