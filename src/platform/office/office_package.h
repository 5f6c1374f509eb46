#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/xml/xml_document.h"

namespace veredan {

// What an office file holds, judged by its bytes, never by its name.
enum class OfficeFormat {
    Unknown,     // neither a zip package nor a legacy binary
    Odf,         // an OpenDocument package (a zip whose "mimetype" names an ODF type)
    Ooxml,       // an Office Open XML package (a zip with "[Content_Types].xml")
    OtherZip,    // a zip that is neither of the two
    LegacyBinary // an OLE2 compound file (.doc, .dot, .xls, .xlt of older Office)
};

OfficeFormat detectOfficeFormat(const QByteArray& bytes);

// Bounds that keep a hostile package from making the program allocate or
// read without limit: packages come from other people.
struct OfficePackageLimits {
    int maxEntries = 10000;
    qint64 maxPartBytes = 64LL * 1024 * 1024;
    qint64 maxPackageBytes = 512LL * 1024 * 1024;
};

// A zip package opened for reading. Part names are the zip's entry names
// ("word/document.xml"); a package whose names climb out of it ("..", an
// absolute name, a back-slash) or that holds too many entries is refused.
// Every part is read with its size checked both in the directory and while
// it is unpacked, so a part that lies about its size cannot grow past the cap.
class OfficePackage {
public:
    OfficePackage();
    ~OfficePackage();
    OfficePackage(OfficePackage&&) noexcept;
    OfficePackage& operator=(OfficePackage&&) noexcept;
    OfficePackage(const OfficePackage&) = delete;
    OfficePackage& operator=(const OfficePackage&) = delete;

    // Both answer false with a reason for the user in error.
    bool openBytes(const QByteArray& bytes, QString* error, const OfficePackageLimits& limits = {});
    bool openFile(const QString& path, QString* error, const OfficePackageLimits& limits = {});

    bool isOpen() const { return bool(m_zip); }
    const QStringList& partNames() const { return m_names; }
    bool hasPart(const QString& name) const { return m_names.contains(name); }
    // The format of the opened package (Odf, Ooxml or OtherZip).
    OfficeFormat format() const;

    std::optional<QByteArray> readPart(const QString& name, QString* error) const;
    // Reads and parses an XML part with the program's XML layer (no DTD, no
    // external entities). False with a reason when the part is absent or bad.
    bool readXml(const QString& name, XmlDocument& document, QString* error) const;

private:
    struct ZipCloser {
        void operator()(void* zip) const;
    };
    QByteArray m_bytes;
    std::unique_ptr<void, ZipCloser> m_zip;
    QStringList m_names;
    OfficePackageLimits m_limits;
};

// Builds a package from parts and writes it. An ODF package keeps its
// "mimetype" part first and stored (not compressed), as readers require;
// every other part is deflated, in the order added.
class OfficePackageWriter {
public:
    void addPart(const QString& name, const QByteArray& bytes) { m_parts.emplace_back(name, bytes); }
    bool writeFile(const QString& path, QString* error) const;
    // The package bytes (written through a temporary file).
    std::optional<QByteArray> toBytes(QString* error) const;

private:
    std::vector<std::pair<QString, QByteArray>> m_parts;
};

// The part a relationship points to: target resolved against the folder of
// the part that owns the relationships; nothing when it leaves the package.
std::optional<QString> resolvePartTarget(const QString& ownerPart, const QString& target);

// The relationships part of a part: "word/document.xml" ->
// "word/_rels/document.xml.rels"; "" -> "_rels/.rels".
QString relationshipsPartOf(const QString& part);

// The target part of the first relationship of ownerPart with that id, or
// (when id is empty) whose type ends with typeSuffix; nothing when absent.
std::optional<QString> findRelationshipTarget(const OfficePackage& package, const QString& ownerPart,
                                              const QString& id, const QString& typeSuffix = QString());

}  // namespace veredan
