#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/file_notice.h"
#include "platform/long_work.h"

namespace veredan {

// Which suite program a conversion needs: it names the Debian package the
// user is asked to install when LibreOffice is absent.
enum class OfficeSuiteProgram { Writer, Calc };

struct OfficeConversion {
    std::optional<QByteArray> bytes;  // the converted file; nothing on failure
    QString error;                    // for the user, when bytes is empty
    QString reason;                   // LibreOffice's own words for the failure, untranslated
    bool converterMissing = false;    // no LibreOffice on this computer
    bool cancelled = false;           // Cancel was pressed; nothing converted
};

// One document of a conversion of several: the file converted and where its
// converted form is written.
struct OfficeFileJob {
    QString source;
    QString target;
};

// A document of a conversion of several that was not converted.
struct OfficeFileFailure {
    QString source;
    QString message;  // for the user, naming the document
    QString reason = {};  // LibreOffice's own words for it, untranslated; empty when LibreOffice gave none
};

struct OfficeFilesConversion {
    QStringList written;            // the targets written, in the order of the jobs
    std::vector<OfficeFileFailure> failures;
    QString error;                  // the run as a whole failed; for the user
    bool converterMissing = false;  // no LibreOffice on this computer
    bool cancelled = false;         // Cancel was pressed; what was finished is written
    // The writings' of the targets, for the caller to show (see FileNotice).
    QList<FileNotice> notices;
};

// Converts office files into other formats (a legacy binary into its open
// format, documents into PDF). The source files are never changed. Each call reports to progress and stops when it asks to.
class OfficeConverter {
public:
    virtual ~OfficeConverter() = default;
    // targetFormat is the extension of the format, one LibreOffice saves
    // documents of the program by ("docx", "doc", "odt", "xlsx", "xls", "pdf");
    // LibreOffice picks its filter for that kind of document, as its
    // --convert-to does for a bare extension.
    virtual OfficeConversion convert(const QString& sourcePath, const QString& targetFormat,
                                     OfficeSuiteProgram program, WorkProgress& progress) = 0;
    // Converts several documents at once. A target is replaced only by a
    // complete converted file; a document not converted leaves its target as
    // it was.
    virtual OfficeFilesConversion convertFiles(const std::vector<OfficeFileJob>& jobs, const QString& targetFormat,
                                               OfficeSuiteProgram program, WorkProgress& progress) = 0;

    // The same, unwatched.
    OfficeConversion convert(const QString& sourcePath, const QString& targetFormat, OfficeSuiteProgram program) {
        SilentProgress progress;
        return convert(sourcePath, targetFormat, program, progress);
    }
    OfficeFilesConversion convertFiles(const std::vector<OfficeFileJob>& jobs, const QString& targetFormat,
                                       OfficeSuiteProgram program) {
        SilentProgress progress;
        return convertFiles(jobs, targetFormat, program, progress);
    }
};

// "Для этой операции нужен LibreOffice. Установите пакет ..." with the package
// of the program the operation needs; when VEREDAN_SOFFICE names a program
// that is not there (or cannot run), that path and what is wrong with it.
QString missingLibreOfficeMessage(OfficeSuiteProgram program);

class LibreOfficeProfile;
class OfficeWorkerProcess;

// LibreOffice kept loaded in the editor's office worker
// (veredan-office-worker): a process of its own, started on the first
// request and kept for the converter's life, so only the first request waits
// for LibreOffice to start. LibreOffice counts as installed when
// VEREDAN_SOFFICE names a program, else when "soffice" is in PATH; the worker
// loads the LibreOffice of that program's folder. The worker works on copies
// of the sources under ASCII names in a throw-away folder, in the editor's own
// LibreOffice profile (kept under the user's data folder; a second editor
// meanwhile gets one of its own) in which macros are disabled. A target is
// written only from a finished conversion. When a request shows no answer
// within the time-out, or Cancel is pressed, the worker's whole process group
// is killed and the next request starts a new worker; one that failed a
// document is replaced too. A worker that dies in the middle of a document
// (LibreOffice crashed, or the worker was ended from outside) fails that
// document alone and a new worker takes the documents left, once in a call:
// a second death fails the documents left at once.
class LibreOfficeConverter final : public OfficeConverter {
public:
    // timeoutMs: how long one document may take (twice that for the start).
    explicit LibreOfficeConverter(int timeoutMs = 120000);
    ~LibreOfficeConverter() override;
    using OfficeConverter::convert;
    using OfficeConverter::convertFiles;

    OfficeConversion convert(const QString& sourcePath, const QString& targetFormat, OfficeSuiteProgram program,
                             WorkProgress& progress) override;
    OfficeFilesConversion convertFiles(const std::vector<OfficeFileJob>& jobs, const QString& targetFormat,
                                       OfficeSuiteProgram program, WorkProgress& progress) override;

    // The soffice program of the LibreOffice in use, which the editor never
    // runs: it tells that LibreOffice is installed, and its folder is the
    // one the worker loads LibreOffice from. Empty when there is none.
    static QString findSoffice();
    // The worker program: VEREDAN_OFFICE_WORKER when set (tests and
    // benchmarks name the build tree's), else the one beside the running
    // program (the editor in the build tree), else the installed one in
    // lib/veredan beside the program's bin folder; empty when there is none
    // (never a name looked up in PATH, never a path of the build).
    static QString findWorker();

private:
    struct Request;
    struct Answer;
    // Starts the worker when none runs; false with the reason in *error, or
    // with *cancelled set.
    bool startWorker(WorkProgress& progress, QString* error, bool* cancelled);
    Answer ask(const Request& request, WorkProgress& progress);
    void stopWorker();

    int m_timeoutMs;
    std::mutex m_mutex;  // one request at a time
    std::unique_ptr<LibreOfficeProfile> m_profile;
    std::unique_ptr<OfficeWorkerProcess> m_worker;
};

}  // namespace veredan
