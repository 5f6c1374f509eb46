#include "platform/printing/cups_printer.h"

#include <cups/cups.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <memory>

namespace veredan {
namespace {

// How long the connection to the print server may take.
constexpr int kCupsConnectMs = 10000;
// How long one request may wait for the server's answer.
constexpr qint64 kCupsRequestMs = 60000;
// How often a request that waits for the server looks whether Cancel was pressed.
constexpr double kCupsCancelLookSeconds = 0.1;
// How often the jobs' states are asked while the printer has not answered.
constexpr unsigned long kJobStateLookMs = 100;
// How much of a PDF goes to the server in one write.
constexpr qint64 kSentChunkBytes = 64 * 1024;

struct ConnectionClose {
    void operator()(http_t* http) const { httpClose(http); }
};
using CupsConnection = std::unique_ptr<http_t, ConnectionClose>;
struct DestinationFree {
    void operator()(cups_dest_t* destination) const { cupsFreeDests(1, destination); }
};
struct IppFree {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppAnswer = std::unique_ptr<ipp_t, IppFree>;

bool succeeded(ipp_status_t status) { return status < IPP_STATUS_REDIRECTION_OTHER_SITE; }

// CUPS's words for the last request of this thread.
QString cupsWords() { return QString::fromUtf8(cupsLastErrorString()).trimmed(); }

// Words of the server joined, each once, as sentences; "none" (no reason) left out.
QString joinedWords(const QStringList& words) {
    QStringList kept;
    QString joined;
    for (const QString& word : words) {
        const QString trimmed = word.trimmed();
        if (trimmed.isEmpty() || trimmed == QLatin1String("none") || kept.contains(trimmed)) continue;
        if (!joined.isEmpty()) joined += joined.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral("; ");
        joined += trimmed;
        kept << trimmed;
    }
    return joined;
}

// Every value of a text or keyword attribute of an answer.
QStringList attributeTexts(ipp_t* answer, const char* name) {
    QStringList texts;
    ipp_attribute_t* attribute = ippFindAttribute(answer, name, IPP_TAG_ZERO);
    for (int i = 0; attribute != nullptr && i < ippGetCount(attribute); ++i) {
        if (const char* text = ippGetString(attribute, i, nullptr)) texts << QString::fromUtf8(text);
    }
    return texts;
}

// Nobody is asked for a password: the editor has no terminal for CUPS to ask on.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// Bounds a request that waits for the server by its own time limit, counted
// from restart(), and lets one that only asks (never one that makes or
// changes a job, which might leave a job the print knows nothing of) give way
// to Cancel.
class RequestWatch {
public:
    explicit RequestWatch(WorkProgress& progress) : m_progress(progress) { m_since.start(); }
    enum class Request { Asks, ChangesJobs };
    void restart(Request request = Request::Asks) {
        m_cancellable = request == Request::Asks;
        m_since.restart();
    }
    static int keepWaiting(http_t*, void* data) {
        const auto* watch = static_cast<const RequestWatch*>(data);
        if (watch->m_cancellable && watch->m_progress.cancelRequested()) return 0;
        return watch->m_since.elapsed() < kCupsRequestMs ? 1 : 0;
    }

private:
    WorkProgress& m_progress;
    QElapsedTimer m_since;
    bool m_cancellable = true;
};

// A connection to the server CUPS names now, or none; watched when a watch is given.
CupsConnection connectToServer(RequestWatch* watch) {
    CupsConnection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kCupsConnectMs,
                                 nullptr));
    if (http && watch) httpSetTimeout(http.get(), kCupsCancelLookSeconds, &RequestWatch::keepWaiting, watch);
    return http;
}

// An IPP request about the destination, asked by this user.
ipp_t* destinationRequest(ipp_op_t operation, const QByteArray& printerUri, std::initializer_list<const char*> wanted) {
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    const std::vector<const char*> names(wanted);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(names.size()), nullptr,
                  names.data());
    return request;
}

struct JobAnswer {
    bool answered = false;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    QString words;  // why it is in that state, as the server says
};

JobAnswer askJob(http_t* http, const QByteArray& printerUri, int job) {
    ipp_t* request = destinationRequest(IPP_OP_GET_JOB_ATTRIBUTES, printerUri,
                                        {"job-state", "job-state-reasons", "job-printer-state-message"});
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    const IppAnswer answer(cupsDoRequest(http, request, "/"));
    JobAnswer result;
    if (!answer || !succeeded(cupsLastError())) return result;
    ipp_attribute_t* state = ippFindAttribute(answer.get(), "job-state", IPP_TAG_ENUM);
    if (state == nullptr) return result;
    result.answered = true;
    result.state = ipp_jstate_t(ippGetInteger(state, 0));
    result.words = joinedWords(attributeTexts(answer.get(), "job-printer-state-message") +
                               attributeTexts(answer.get(), "job-state-reasons"));
    return result;
}

struct PrinterAnswer {
    ipp_pstate_t state = IPP_PSTATE_IDLE;
    QString words;  // the printer's state message and reasons
};

PrinterAnswer askPrinter(http_t* http, const QByteArray& printerUri) {
    const IppAnswer answer(cupsDoRequest(
        http,
        destinationRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, printerUri,
                           {"printer-state", "printer-state-message", "printer-state-reasons"}),
        "/"));
    PrinterAnswer result;
    if (!answer || !succeeded(cupsLastError())) return result;
    if (ipp_attribute_t* state = ippFindAttribute(answer.get(), "printer-state", IPP_TAG_ENUM)) {
        result.state = ipp_pstate_t(ippGetInteger(state, 0));
    }
    result.words = joinedWords(attributeTexts(answer.get(), "printer-state-message") +
                               attributeTexts(answer.get(), "printer-state-reasons"));
    return result;
}

// Cancels those of the jobs the printer has not finished, over a connection
// of its own (the print's may be in the middle of a request Cancel cut
// short). Answers how many were not finished: cancelled now, or of a state
// not known.
int cancelUnfinishedJobs(const QByteArray& destination, const QByteArray& printerUri, const std::vector<int>& jobs) {
    if (jobs.empty()) return 0;
    SilentProgress unwatched;
    RequestWatch watch(unwatched);
    const CupsConnection http = connectToServer(&watch);
    if (!http) return int(jobs.size());
    int unfinished = 0;
    for (const int job : jobs) {
        watch.restart();
        const JobAnswer answer = askJob(http.get(), printerUri, job);
        if (answer.answered && answer.state == IPP_JSTATE_COMPLETED) continue;
        ++unfinished;
        watch.restart(RequestWatch::Request::ChangesJobs);
        cupsCancelJob2(http.get(), destination.constData(), job, 0);
    }
    return unfinished;
}

// The print of one set of documents on one connection.
class CupsPrint {
public:
    CupsPrint(http_t* http, WorkProgress& progress, RequestWatch& watch, PrintRun& run)
        : m_http(http), m_progress(progress), m_watch(watch), m_run(run) {}

    // Finds the default destination; false when there is none (the run says why).
    bool findDestination() {
        m_watch.restart();
        m_destination.reset(cupsGetNamedDest(m_http, nullptr, nullptr));
        if (m_progress.cancelRequested()) return cancelPrint();
        if (!m_destination) return end(failureEnd(PrintEnd::NoDefaultPrinter), cupsWords());
        m_name = m_destination->name;
        m_run.printer = QString::fromUtf8(m_name);
        if (m_destination->instance != nullptr) m_run.printer += QLatin1Char('/') + QString::fromUtf8(m_destination->instance);
        const char* uri = cupsGetOption("printer-uri-supported", m_destination->num_options, m_destination->options);
        if (uri != nullptr) {
            m_printerUri = uri;
        } else {
            char assembled[HTTP_MAX_URI];
            httpAssembleURIf(HTTP_URI_CODING_ALL, assembled, sizeof assembled, "ipp", nullptr, "localhost", ippPort(),
                             "/printers/%s", m_name.constData());
            m_printerUri = assembled;
        }
        return true;
    }

    // Sends each document as a job of its own; false when one was not taken.
    bool send(const std::vector<PrintDocument>& documents) {
        for (const PrintDocument& document : documents) {
            QFile pdf(document.pdfPath);
            if (!pdf.open(QIODevice::ReadOnly)) return end(PrintEnd::Unreadable, pdf.errorString(), document.title);
            m_progress.beginStage(QStringLiteral("Печать на принтере %1: %2").arg(m_run.printer, document.title), pdf.size());
            const QByteArray title = document.title.toUtf8();
            m_watch.restart(RequestWatch::Request::ChangesJobs);
            const int job = cupsCreateJob(m_http, m_name.constData(), title.constData(), m_destination->num_options,
                                          m_destination->options);
            if (job <= 0) return refused(document.title);
            m_jobs.push_back(job);
            if (!sendDocument(job, title, pdf, document.title)) return false;
            m_run.accepted << document.title;
        }
        return true;
    }

    // Asks the jobs' states until each is completed, one is refused or
    // waits, or waitMs has passed with the jobs queued or printing.
    bool watchJobs(int waitMs) {
        m_progress.beginStage(QStringLiteral("Печать на принтере %1: ожидание ответа принтера").arg(m_run.printer), 0);
        std::vector<bool> done(m_jobs.size(), false);
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            bool queued = false;
            for (std::size_t i = 0; i < m_jobs.size(); ++i) {
                if (done[i]) continue;
                m_watch.restart();
                const JobAnswer job = askJob(m_http, m_printerUri, m_jobs[i]);
                if (!job.answered && m_progress.cancelRequested()) return stopWatching(done);
                // A job the server no longer knows has left its queue.
                if (!job.answered || job.state == IPP_JSTATE_COMPLETED) {
                    done[i] = true;
                } else if (job.state >= IPP_JSTATE_STOPPED) {
                    const QString title = m_run.accepted.takeAt(qsizetype(i));
                    return end(PrintEnd::Refused, job.words, title, m_jobs[i]);
                } else if (job.state == IPP_JSTATE_HELD) {
                    return end(PrintEnd::JobWaiting, job.words, m_run.accepted.value(int(i)), m_jobs[i]);
                } else {
                    queued = true;
                    if (job.state == IPP_JSTATE_PENDING && !pendingJobMayPrint(int(i))) return false;
                }
            }
            if (!queued || waited.elapsed() >= waitMs) return true;
            if (m_progress.cancelRequested()) return stopWatching(done);
            QThread::msleep(kJobStateLookMs);
        }
    }

private:
    // A pending job behind a stopped printer waits until someone starts the
    // printer again: that is told at once.
    bool pendingJobMayPrint(int index) {
        m_watch.restart();
        const PrinterAnswer printer = askPrinter(m_http, m_printerUri);
        if (printer.state != IPP_PSTATE_STOPPED) return true;
        return end(PrintEnd::JobWaiting, printer.words, m_run.accepted.value(index), m_jobs[std::size_t(index)]);
    }

    bool sendDocument(int job, const QByteArray& title, QFile& pdf, const QString& shownTitle) {
        m_watch.restart(RequestWatch::Request::ChangesJobs);
        if (cupsStartDocument(m_http, m_name.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1) !=
            HTTP_STATUS_CONTINUE) {
            const bool told = refused(shownTitle);
            cancelUnfinishedJobs(m_name, m_printerUri, {job});  // made, but holding no document
            return told;
        }
        qint64 sent = 0;
        bool whole = true;
        while (!pdf.atEnd()) {
            const QByteArray chunk = pdf.read(kSentChunkBytes);
            if (chunk.isEmpty() || m_progress.cancelRequested()) {
                whole = false;
                break;
            }
            m_watch.restart(RequestWatch::Request::ChangesJobs);
            if (cupsWriteRequestData(m_http, chunk.constData(), size_t(chunk.size())) != HTTP_STATUS_CONTINUE) break;
            sent += chunk.size();
            m_progress.advance(sent);
        }
        // A document cut short is cancelled before its end reaches the server,
        // so the printer never starts on a part of it.
        const bool cancelled = m_progress.cancelRequested();
        if (cancelled || !whole) cancelUnfinishedJobs(m_name, m_printerUri, cancelled ? m_jobs : std::vector<int>{job});
        m_watch.restart(RequestWatch::Request::ChangesJobs);
        const ipp_status_t finished = cupsFinishDocument(m_http, m_name.constData());
        if (cancelled) return end(PrintEnd::Cancelled, {});
        if (!whole) return end(PrintEnd::Unreadable, pdf.errorString(), shownTitle);
        if (!succeeded(finished)) return refused(shownTitle);
        return true;
    }

    // The job of a document was not taken: said with the server's words and
    // the printer's (why it does not accept jobs).
    bool refused(const QString& title) {
        if (m_progress.cancelRequested()) return cancelPrint();
        const PrintEnd failure = failureEnd(PrintEnd::Refused);
        QString words = cupsWords();
        if (failure == PrintEnd::Refused) {
            m_watch.restart();
            const PrinterAnswer printer = askPrinter(m_http, m_printerUri);
            words = joinedWords({words, printer.words});
        }
        return end(failure, words, title);
    }

    // The server gone away is told as such; any other failure as `otherwise`.
    static PrintEnd failureEnd(PrintEnd otherwise) {
        return cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ? PrintEnd::ServiceUnreachable : otherwise;
    }

    // Cancel before every document was sent: the jobs sent are cancelled too.
    bool cancelPrint() {
        cancelUnfinishedJobs(m_name, m_printerUri, m_jobs);
        return end(PrintEnd::Cancelled, {});
    }

    // Cancel while the printer is awaited: the jobs it has not finished are
    // cancelled; when it had finished them all, the print went as it was told.
    bool stopWatching(const std::vector<bool>& done) {
        std::vector<int> open;
        for (std::size_t i = 0; i < m_jobs.size(); ++i) {
            if (!done[i]) open.push_back(m_jobs[i]);
        }
        if (cancelUnfinishedJobs(m_name, m_printerUri, open) == 0) return true;
        return end(PrintEnd::Cancelled, {});
    }

    bool end(PrintEnd how, const QString& reason, const QString& document = {}, int job = 0) {
        m_run.end = how;
        m_run.reason = reason;
        m_run.document = document;
        m_run.job = job;
        return false;
    }

    http_t* m_http;
    WorkProgress& m_progress;
    RequestWatch& m_watch;
    PrintRun& m_run;
    std::unique_ptr<cups_dest_t, DestinationFree> m_destination;
    QByteArray m_name;        // the destination's queue
    QByteArray m_printerUri;  // the queue's address for requests about it
    std::vector<int> m_jobs;  // the jobs sent, in the order of the documents
};

}  // namespace

PrintRun CupsPrinter::printOnDefaultPrinter(const std::vector<PrintDocument>& documents, WorkProgress& progress) {
    PrintRun run;
    if (documents.empty()) return run;
    // The server named now (CUPS_SERVER, the client settings), not one this
    // thread remembers from an earlier print.
    cupsSetServer(nullptr);
    cupsSetPasswordCB2(&noPassword, nullptr);
    run.server = QString::fromUtf8(cupsServer());
    progress.beginStage(QStringLiteral("Печать: соединение со службой печати"), 0);
    RequestWatch watch(progress);
    const CupsConnection http = connectToServer(&watch);
    if (!http) {
        run.end = PrintEnd::ServiceUnreachable;
        run.reason = cupsWords();
        return run;
    }
    CupsPrint print(http.get(), progress, watch, run);
    if (print.findDestination() && print.send(documents)) print.watchJobs(m_answerWaitMs);
    return run;
}

}  // namespace veredan
