/*
 * Reads and writes the zip packages behind office documents and follows the relationships between
 * their parts. A package is opened from a file or from bytes, its entry names are listed and
 * checked once, and parts are then unpacked on request, raw or parsed as XML. libzip reads
 * straight from the byte buffer the package keeps, so that buffer has to outlive the archive
 * handle. Writing goes the other way: collected parts are handed to libzip, which puts them on
 * disk when the archive is closed.
 */
#include "platform/office/office_package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <zip.h>

#include "platform/xml/xml_load_message.h"
#include "platform/zip_failure.h"

namespace veredan {
namespace {

zip_t* zipOf(void* handle) { return static_cast<zip_t*>(handle); }

// A name passes only if it stays below the package root. The test looks at whole steps, so
// "a/../b" is refused while "a..b/c" passes; an empty step, as in "a//b", passes too.
bool isSafePartName(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return false;
    if (name.contains(QLatin1Char(':')) || name.contains(QChar(0))) return false;
    const QStringList steps = name.split(QLatin1Char('/'));
    for (const QString& step : steps) {
        if (step == QLatin1String("..")) return false;
    }
    return true;
}

bool setError(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

QString zipErrorText(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&err));
    zip_error_fini(&err);
    return text;
}

}  // namespace

// Opens the zip only when the bytes start with "PK". A damaged zip, or one that breaks the default
// limits, counts as Unknown and not as OtherZip.
OfficeFormat detectOfficeFormat(const QByteArray& bytes) {
    static const QByteArray ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (bytes.startsWith(ole2)) return OfficeFormat::LegacyBinary;
    if (!bytes.startsWith("PK")) return OfficeFormat::Unknown;
    OfficePackage package;
    if (!package.openBytes(bytes, nullptr)) return OfficeFormat::Unknown;
    return package.format();
}

void OfficePackage::ZipCloser::operator()(void* zip) const {
    if (zip) zip_discard(zipOf(zip));
}

OfficePackage::OfficePackage() = default;
OfficePackage::~OfficePackage() = default;
// A move hands over the heap buffer of m_bytes without changing its address, so the pointer libzip
// took from it stays good in the new object.
OfficePackage::OfficePackage(OfficePackage&&) noexcept = default;
OfficePackage& OfficePackage::operator=(OfficePackage&&) noexcept = default;

bool OfficePackage::openFile(const QString& path, QString* error, const OfficePackageLimits& limits) {
    const QFileInfo info(path);
    if (!info.isFile()) return setError(error, QStringLiteral("файл не найден: %1").arg(path));
    if (info.size() > limits.maxPackageBytes) {
        return setError(error, QStringLiteral("файл слишком велик: %1").arg(path));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return setError(error, QStringLiteral("не удается прочитать файл %1: %2").arg(path, file.errorString()));
    }
    // Read what the file holds now (never a buffer of the whole cap): a file
    // that grew past the cap since it was looked at is still refused.
    const QByteArray bytes = file.read(qMin(file.size(), limits.maxPackageBytes) + 1);
    // The extra byte asked for above is what shows the excess: with a cap of 100 and a file now
    // 150 long, 101 bytes arrive and are refused; a file of 40 asks for 41 and gets 40.
    if (bytes.size() > limits.maxPackageBytes) return setError(error, QStringLiteral("файл слишком велик: %1").arg(path));
    if (!openBytes(bytes, error, limits)) {
        if (error) *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), *error);
        return false;
    }
    return true;
}

bool OfficePackage::openBytes(const QByteArray& bytes, QString* error, const OfficePackageLimits& limits) {
    // The old archive goes first, since it still refers to m_bytes, which is replaced below.
    m_zip.reset();
    m_names.clear();
    m_limits = limits;
    if (bytes.size() > limits.maxPackageBytes) return setError(error, QStringLiteral("пакет слишком велик"));
    m_bytes = bytes;
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The 0 tells libzip not to free the buffer. It makes no copy either, which is why the source
    // is built on the member m_bytes and not on the caller's bytes.
    zip_source_t* source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &zerr);
    if (!source) {
        zip_error_fini(&zerr);
        return setError(error, QStringLiteral("не удается прочитать пакет"));
    }
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &zerr);
    if (!zip) {
        // zip_open_from_source takes over the source only when it succeeds, so here it is still
        // ours to free.
        zip_source_free(source);
        const QString reason = QString::fromUtf8(zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return setError(error, QStringLiteral("файл не является пакетом документа (zip): %1").arg(reason));
    }
    zip_error_fini(&zerr);
    m_zip.reset(zip);

    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0 || count > limits.maxEntries) {
        m_zip.reset();
        return setError(error, QStringLiteral("в пакете слишком много частей (%1)").arg(count));
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(zip, zip_uint64_t(i), 0);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        // chopped(1) drops the slash, so "word/" is tested as "word" and left out of the list. "/"
        // and "../" fail this test and are refused just below.
        if (name.endsWith(QLatin1Char('/')) && isSafePartName(name.chopped(1))) continue;  // a folder entry
        if (!isSafePartName(name)) {
            m_zip.reset();
            m_names.clear();
            return setError(error, QStringLiteral("недопустимое имя части пакета: %1").arg(name));
        }
        m_names.append(name);
    }
    return true;
}

OfficeFormat OfficePackage::format() const {
    if (!isOpen()) return OfficeFormat::Unknown;
    // Looked at before "[Content_Types].xml", so a package with both is Odf if its type fits. An
    // unreadable, long or foreign mimetype decides nothing and the next test follows.
    if (hasPart(QStringLiteral("mimetype"))) {
        const auto type = readPart(QStringLiteral("mimetype"), nullptr);
        if (type && type->size() < 200 && type->startsWith("application/vnd.oasis.opendocument.")) {
            return OfficeFormat::Odf;
        }
    }
    if (hasPart(QStringLiteral("[Content_Types].xml"))) return OfficeFormat::Ooxml;
    return OfficeFormat::OtherZip;
}

std::optional<QByteArray> OfficePackage::readPart(const QString& name, QString* error) const {
    if (!isOpen() || !hasPart(name)) {
        setError(error, QStringLiteral("в пакете нет части %1").arg(name));
        return std::nullopt;
    }
    zip_t* zip = zipOf(m_zip.get());
    const QByteArray utf8 = name.toUtf8();
    const zip_int64_t index = zip_name_locate(zip, utf8.constData(), 0);
    zip_stat_t st;
    zip_stat_init(&st);
    if (index < 0 || zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0) {
        setError(error, QStringLiteral("в пакете нет части %1").arg(name));
        return std::nullopt;
    }
    // An early refusal by the size in the directory, before anything is unpacked. The directory
    // may lack that size or state it wrongly, so the loop below counts again.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(m_limits.maxPartBytes)) {
        setError(error, QStringLiteral("часть %1 пакета слишком велика").arg(name));
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(index), 0);
    if (!file) {
        setError(error, QStringLiteral("не удается распаковать часть %1: %2")
                            .arg(name, QString::fromUtf8(zip_strerror(zip))));
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[65536];
    bool failed = false;
    bool tooLarge = false;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0) break;
        // Tested before appending, so bytes never exceeds the limit. With the default 64 MiB, 1024
        // full buffers fill it exactly: a read of 0 then ends the loop normally, while one more
        // byte makes the part too large.
        if (bytes.size() + got > m_limits.maxPartBytes) {
            tooLarge = true;
            break;
        }
        bytes.append(buffer, qsizetype(got));
    }
    // The error text hangs on the open file, so it has to be fetched before zip_fclose.
    const QString reason = failed ? QString::fromUtf8(zip_file_strerror(file)) : QString();
    zip_fclose(file);
    if (tooLarge) {
        setError(error, QStringLiteral("часть %1 пакета слишком велика").arg(name));
        return std::nullopt;
    }
    if (failed) {
        setError(error, QStringLiteral("не удается распаковать часть %1: %2").arg(name, reason));
        return std::nullopt;
    }
    return bytes;
}

bool OfficePackage::readXml(const QString& name, XmlDocument& document, QString* error) const {
    const auto bytes = readPart(name, error);
    if (!bytes) return false;
    const XmlLoadStatus status = document.loadBytes(*bytes);
    if (!status.ok()) {
        return setError(error, QStringLiteral("часть %1 пакета повреждена: %2").arg(name, XmlLoadMessage(status)));
    }
    return true;
}

bool OfficePackageWriter::writeFile(const QString& path, QString* error) const {
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) return setError(error, QStringLiteral("не удается создать %1: %2").arg(path, zipErrorText(code)));
    // The ODF "mimetype" part goes first whatever the order of adding.
    std::vector<const std::pair<QString, QByteArray>*> order;
    for (const auto& part : m_parts) {
        if (part.first == QLatin1String("mimetype")) order.insert(order.begin(), &part);
        else order.push_back(&part);
    }
    for (const auto* part : order) {
        // libzip only keeps the pointer to the bytes and reads them during zip_close; m_parts has
        // to stay untouched until then.
        zip_source_t* source = zip_source_buffer(zip, part->second.constData(), zip_uint64_t(part->second.size()), 0);
        const QByteArray name = part->first.toUtf8();
        const zip_int64_t index =
            source ? zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        // A failed zip_file_add leaves the source with the caller, while a successful one takes it
        // over; freeing it after success would free it twice.
        if (index < 0) {
            if (source) zip_source_free(source);
            const QString reason = QString::fromUtf8(zip_strerror(zip));
            zip_discard(zip);
            return setError(error, QStringLiteral("не удается записать часть %1: %2").arg(part->first, reason));
        }
        const bool stored = part->first == QLatin1String("mimetype");
        zip_set_file_compression(zip, zip_uint64_t(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // Compression and writing happen here, so a full disk shows up at this point. A failed
    // zip_close leaves the archive allocated, hence the reason is read first and zip_discard
    // follows.
    if (zip_close(zip) != 0) {
        const QString reason = zipFailureText(zip);
        zip_discard(zip);
        return setError(error, QStringLiteral("не удается записать %1: %2").arg(path, reason));
    }
    return true;
}

std::optional<QByteArray> OfficePackageWriter::toBytes(QString* error) const {
    QTemporaryDir folder;
    if (!folder.isValid()) {
        setError(error, QStringLiteral("не удается создать временную папку"));
        return std::nullopt;
    }
    const QString path = folder.filePath(QStringLiteral("package.zip"));
    if (!writeFile(path, error)) return std::nullopt;
    // Declared after folder, so the file is closed before the temporary folder is removed on
    // return.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

QString relationshipsPartOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : part.left(slash + 1);
    const QString file = slash < 0 ? part : part.mid(slash + 1);
    return folder + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

std::optional<QString> resolvePartTarget(const QString& ownerPart, const QString& target) {
    if (target.isEmpty() || target.contains(QLatin1String("://"))) return std::nullopt;
    QStringList steps;
    // A leading slash means the package root, so steps stays empty. Otherwise the owner's folder
    // is the start: "xl/workbook.xml" with "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml".
    if (!target.startsWith(QLatin1Char('/'))) {
        const qsizetype slash = ownerPart.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0) steps = ownerPart.left(slash).split(QLatin1Char('/'));
    }
    for (const QString& step : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String(".")) continue;
        if (step == QLatin1String("..")) {
            // From "xl/workbook.xml", "../a.xml" gives "a.xml", but "../../a.xml" finds no step
            // left to remove and is refused.
            if (steps.isEmpty()) return std::nullopt;
            steps.removeLast();
            continue;
        }
        steps.append(step);
    }
    if (steps.isEmpty()) return std::nullopt;
    return steps.join(QLatin1Char('/'));
}

std::optional<QString> findRelationshipTarget(const OfficePackage& package, const QString& ownerPart,
                                              const QString& id, const QString& typeSuffix) {
    XmlDocument rels;
    if (!package.readXml(relationshipsPartOf(ownerPart), rels, nullptr)) return std::nullopt;
    for (pugi::xml_node rel : rels.rootElement().raw().children()) {
        const QString relId = QString::fromUtf8(rel.attribute("Id").value());
        const QString type = QString::fromUtf8(rel.attribute("Type").value());
        // A non-empty id decides alone and typeSuffix is then ignored. With both empty nothing
        // matches.
        const bool wanted = id.isEmpty() ? (!typeSuffix.isEmpty() && type.endsWith(typeSuffix)) : relId == id;
        if (!wanted) continue;
        // The first match ends the search even when it points outside the package; later
        // relationships are not tried.
        if (QString::fromUtf8(rel.attribute("TargetMode").value()) == QLatin1String("External")) return std::nullopt;
        return resolvePartTarget(ownerPart, QString::fromUtf8(rel.attribute("Target").value()));
    }
    return std::nullopt;
}

}  // namespace veredan
