/*
 * Finds the printed section documents of a plan and merges the chosen ones into one ODF or Word
 * package. The first document is the base: its main XML is kept in memory, the body of each later
 * one is appended to it, and its other parts are carried over. Names from a later document get a
 * prefix of their own so that they cannot be mistaken for the base's. Pictures wait in a list
 * until the base's parts are written. joinPrintedSections() drives the whole command, from search
 * and choice to saving and opening.
 */
#include "output/printing/document_join.h"

#include "document/document_definition.h"
#include "document/document_state.h"
#include "output/printing/print_selection.h"
#include "output/printing/printed_document_paths.h"
#include "platform/numbered_file_name.h"
#include "platform/office/office_converter.h"
#include "platform/office/office_failure_text.h"
#include "platform/office/office_package.h"
#include "platform/office/xml_namespaces.h"
#include "platform/file_notice.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"
#include "platform/text_file.h"
#include "platform/xml/xml_document.h"

#include <QFileInfo>
#include <QSet>

#include <cstring>
#include <map>

namespace veredan {
namespace {

// The media type of each part an ODF package's manifest lists.
std::map<QString, QString> manifestMediaTypes(const OfficePackage& package) {
    // An unreadable manifest gives an empty map instead of an error; the pictures are then listed
    // with an empty media type and the join goes on.
    std::map<QString, QString> types;
    XmlDocument manifest;
    QString error;
    if (!package.readXml(QStringLiteral("META-INF/manifest.xml"), manifest, &error)) return types;
    for (pugi::xml_node entry : manifest.rootElement().raw().children("manifest:file-entry")) {
        types[xmlTextFromUtf8(entry.attribute("manifest:full-path").value())] =
            xmlTextFromUtf8(entry.attribute("manifest:media-type").value());
    }
    return types;
}

constexpr qint64 kMaxDocumentBytes = 512LL * 1024 * 1024;

// Gathers the elements below top into a list, so callers can edit attributes while going through
// it. The top node itself is not in the list, and text nodes are left out.
std::vector<pugi::xml_node> allElements(pugi::xml_node top) {
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node node = top.first_child(); node; node = nextXmlNodeInSubtree(node, top)) {
        if (node.type() == pugi::node_element) found.push_back(node);
    }
    return found;
}

// The length test comes first, since text + a - b would point before the string when the suffix is
// the longer one.
bool endsWith(const char* text, const char* suffix) {
    const size_t a = std::strlen(text), b = std::strlen(suffix);
    return a >= b && std::strcmp(text + a - b, suffix) == 0;
}

bool openSource(const QString& path, bool writer, OfficeConverter& converter, OfficePackage& package,
                JoinedDocument& out) {
    const FileBytesRead read = readFileBytes(path, kMaxDocumentBytes);
    // Notices are collected before the failure check, so a notice about a file that could not be
    // read still reaches the caller.
    if (!read.notice.isEmpty()) out.notices.append(read.notice);
    if (!read.ok) {
        out.error = path + QStringLiteral(": ") + read.error;
        return false;
    }
    QByteArray bytes = read.bytes;
    // The format is judged from the content and not from the file name, so a ".doc" that holds a
    // package is opened directly. The converter is given the path, and its result replaces the
    // bytes read here.
    if (detectOfficeFormat(bytes) == OfficeFormat::LegacyBinary) {
        const OfficeConversion converted =
            converter.convert(path, writer ? QStringLiteral("odt") : QStringLiteral("docx"), OfficeSuiteProgram::Writer);
        if (!converted.bytes) {
            // A missing converter concerns the whole command and not this file, so its text is
            // passed on as it is. Other conversion failures are worded for the path.
            out.error = converted.converterMissing
                            ? converted.error
                            : officeFailureText(path, converted.error, OfficeSuiteProgram::Writer).message;
            out.converterMissing = converted.converterMissing;
            return false;
        }
        bytes = *converted.bytes;
    }
    QString error;
    if (!package.openBytes(bytes, &error)) {
        out.error = path + QStringLiteral(": ") + error;
        return false;
    }
    return true;
}

// Raw format adds no line breaks or indentation. In document text such white space could show up
// as extra spaces.
QByteArray bytesOf(const XmlDocument& document) { return printedXmlBytes(document.documentNode(), pugi::format_raw); }

// ---- ODF -------------------------------------------------------------------

void appendOdf(pugi::xml_node baseRoot, pugi::xml_node sourceRoot, const QString& prefix,
               std::map<QString, QString>& renamedParts) {
    // Automatic styles get the source's prefix, and so do their users.
    QSet<QByteArray> styles;
    // The source tree is renamed in place first and copied afterwards; copying earlier would bring
    // the old names into the base. ODF wants the automatic styles before the body, hence the
    // insertion point when the base has none.
    pugi::xml_node baseStyles = baseRoot.child("office:automatic-styles");
    if (!baseStyles) baseStyles = baseRoot.insert_child_before("office:automatic-styles", baseRoot.child("office:body"));
    const QByteArray prefixUtf8 = prefix.toUtf8();
    for (pugi::xml_node style : sourceRoot.child("office:automatic-styles").children()) {
        // The names are gathered before any renaming, because the loop below needs the original
        // names to tell which references point to automatic styles.
        styles.insert(QByteArray(style.attribute("style:name").value()));
    }
    for (pugi::xml_node element : allElements(sourceRoot)) {
        for (pugi::xml_attribute attribute : element.attributes()) {
            const bool styleName = endsWith(attribute.name(), "style-name") ||
                                   std::strcmp(attribute.name(), "style:name") == 0 ||
                                   endsWith(attribute.name(), "parent-style-name");
            // Definitions and references change together: with prefix "j1_", style "P1" and a
            // text:style-name of "P1" both become "j1_P1". A name outside the set, such as that of
            // a common style, stays as it is.
            if (styleName && styles.contains(QByteArray(attribute.value()))) {
                attribute.set_value((prefixUtf8 + attribute.value()).constData());
            } else if (std::strcmp(attribute.name(), "xlink:href") == 0 &&
                       std::strncmp(attribute.value(), "Pictures/", 9) == 0) {
                const QString old = xmlTextFromUtf8(attribute.value());
                // The 9 characters of "Pictures/" are cut off and put back before the prefix:
                // "Pictures/a.png" becomes "Pictures/j1_a.png". A picture used twice gets the same
                // new name both times, so the map holds it once.
                const QString renamed = QStringLiteral("Pictures/") + prefix + old.mid(9);
                renamedParts[old] = renamed;
                attribute.set_value(renamed.toUtf8().constData());
            }
        }
    }
    for (pugi::xml_node style : sourceRoot.child("office:automatic-styles").children()) baseStyles.append_copy(style);

    pugi::xml_node baseText = baseRoot.child("office:body").child("office:text");
    // An empty paragraph carries the break, so the styles of the source's first paragraph need no
    // change.
    pugi::xml_node pageBreak = baseText.append_child("text:p");
    pageBreak.append_attribute("text:style-name") = "VeredanPageBreak";
    for (pugi::xml_node child : sourceRoot.child("office:body").child("office:text").children()) {
        // ODF allows these declarations only ahead of the text content, and the appended text
        // comes after the base's content.
        if (std::strcmp(child.name(), "text:sequence-decls") == 0) continue;
        baseText.append_copy(child);
    }
}

// Adds the paragraph style that the break paragraphs of appendOdf() refer to by name. It is called
// once per join, since a second call would define the same style name twice.
void addOdfPageBreakStyle(pugi::xml_node baseRoot) {
    pugi::xml_node styles = baseRoot.child("office:automatic-styles");
    pugi::xml_node style = styles.append_child("style:style");
    style.append_attribute("style:name") = "VeredanPageBreak";
    style.append_attribute("style:family") = "paragraph";
    style.append_child("style:paragraph-properties").append_attribute("fo:break-before") = "page";
}

// ---- OOXML -----------------------------------------------------------------

void appendWord(pugi::xml_node baseBody, pugi::xml_node sourceBody, pugi::xml_node baseRels,
                const OfficePackage& source, const QString& prefix, std::map<QString, QString>& copiedParts) {
    // Relationships of the source's content get new ids; their parts are copied.
    std::map<QString, QString> newIds;
    XmlDocument rels;
    QString error;
    const QString relsPart = relationshipsPartOf(QStringLiteral("word/document.xml"));
    // A source without a relationships part is fine: newIds stays empty and the body is appended
    // with its ids unchanged.
    if (source.hasPart(relsPart) && source.readXml(relsPart, rels, &error)) {
        for (pugi::xml_node relationship : rels.rootElement().raw().children("Relationship")) {
            const QString type = xmlTextFromUtf8(relationship.attribute("Type").value());
            // Image and hyperlink relationships are the ones taken over; the other kinds stay
            // behind with the source.
            if (!type.endsWith(QLatin1String("/image")) && !type.endsWith(QLatin1String("/hyperlink"))) continue;
            const QString id = xmlTextFromUtf8(relationship.attribute("Id").value());
            // Ids are unique only within one document, so "rId4" of the first appended source
            // becomes "j1_rId4" and cannot meet the base's own "rId4".
            const QString newId = prefix + id;
            newIds[id] = newId;
            pugi::xml_node copy = baseRels.append_copy(relationship);
            copy.attribute("Id").set_value(newId.toUtf8().constData());
            // An external target is an address and not a part of the package, so the new id is
            // enough and nothing is to be copied.
            if (xmlTextFromUtf8(relationship.attribute("TargetMode").value()) == QLatin1String("External")) continue;
            const QString target = xmlTextFromUtf8(relationship.attribute("Target").value());
            const auto part = resolvePartTarget(QStringLiteral("word/document.xml"), target);
            if (!part) continue;
            // The prefix goes before the file name and the folder is kept: "media/image1.png"
            // becomes "media/j1_image1.png". Two relationships to the same target give the same
            // new name, so the part is copied once.
            const QString renamedTarget = QFileInfo(target).path() + QLatin1Char('/') + prefix + QFileInfo(target).fileName();
            copy.attribute("Target").set_value(renamedTarget.toUtf8().constData());
            if (const auto renamed = resolvePartTarget(QStringLiteral("word/document.xml"), renamedTarget)) {
                copiedParts[*renamed] = *part;
            }
        }
    }
    // WordprocessingML wants the body's section properties last. Inserting each node just before
    // them keeps that rule and also the order of the nodes, as every new one lands after those
    // already inserted.
    pugi::xml_node baseSection = baseBody.child("w:sectPr");
    const auto append = [&](pugi::xml_node node) {
        return baseSection ? baseBody.insert_copy_before(node, baseSection) : baseBody.append_copy(node);
    };
    pugi::xml_document pageBreak;
    // The fragment declares no namespace. pugixml does not check prefixes, and once copied, "w:"
    // takes its meaning from the base's root.
    pageBreak.load_string("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
    append(pageBreak.first_child());
    for (pugi::xml_node child : sourceBody.children()) {
        // The source's closing section properties are dropped, so its text falls under the base's
        // page setup.
        if (std::strcmp(child.name(), "w:sectPr") == 0) continue;
        pugi::xml_node copy = append(child);
        for (pugi::xml_node element : allElements(copy)) {
            for (pugi::xml_attribute attribute : element.attributes()) {
                // Relationship references are recognised by the literal prefix, as in r:embed or
                // r:id. A value with no entry in newIds is left alone.
                if (std::strncmp(attribute.name(), "r:", 2) != 0) continue;
                const auto id = newIds.find(xmlTextFromUtf8(attribute.value()));
                if (id != newIds.end()) attribute.set_value(id->second.toUtf8().constData());
            }
        }
    }
}

}  // namespace

std::vector<JoinItem> findPrintedDocuments(const DocumentDefinition& definition, const DocumentState& state,
                                           const QString& folder, const QString& planName, bool writer) {
    std::vector<JoinItem> items;
    for (int kind = 0; kind < definition.sectionKindCount(); ++kind) {
        if (definition.sSectionKindKeys[kind] == kSettingsSectionKey) continue;
        for (int copy = 1; copy <= state.copyCount(kind); ++copy) {
            // LatestNumberedFileName() works on path itself, so the item below takes its path and
            // caption from the updated value. Copies are counted from 1.
            QString path = printedDocumentPath(folder, planName, definition.sSectionKindCaptions[kind], copy,
                                               writer ? QStringLiteral("odt") : QStringLiteral("doc"));
            if (!LatestNumberedFileName(path)) continue;
            items.push_back({path, QFileInfo(path).fileName(), kind, copy, state.copyPresent(kind, copy)});
        }
    }
    return items;
}

QString nothingToJoinMessage(int found, bool writer) {
    // An empty text means the join can go ahead. The count is of documents found, not ticked, so a
    // user may still tick a single one, which joinDocuments() then writes out alone.
    if (found >= 2) return {};
    const QString start = found == 0 ? QStringLiteral("Не найдено ни одного распечатанного раздела. ")
                                     : QStringLiteral("Найден только один распечатанный раздел. ");
    return start + QStringLiteral("Распечатайте все разделы с помощью команды \"Печать") +
           (writer ? QStringLiteral(" в Writer") : QStringLiteral(" в Word")) +
           QStringLiteral("...\", после чего повторите эту команду для объединения всех разделов в один документ.");
}

JoinedDocument joinDocuments(const QStringList& paths, bool writer, OfficeConverter& converter) {
    JoinedDocument out;
    // No paths give an empty result without an error text. Otherwise empty bytes come with an
    // error, and callers test the bytes for success.
    if (paths.isEmpty()) return out;
    OfficePackage base;
    if (!openSource(paths.front(), writer, converter, base, out)) return out;
    const QString mainPart = writer ? QStringLiteral("content.xml") : QStringLiteral("word/document.xml");
    XmlDocument main;
    QString error;
    if (!base.readXml(mainPart, main, &error)) {
        out.error = error;
        return out;
    }
    XmlDocument baseRels;
    const QString relsPart = relationshipsPartOf(mainPart);
    // A Word base without readable relationships starts from an empty list, so that appendWord()
    // has a root to add to. For Writer baseRels stays empty and is not written.
    if (!writer && !(base.hasPart(relsPart) && base.readXml(relsPart, baseRels, &error))) {
        baseRels.loadBytes("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
    }
    pugi::xml_node root = main.rootElement().raw();
    if (writer) addOdfPageBreakStyle(root);

    OfficePackageWriter writerOut;
    // The sources are closed at the end of each pass, so the picture bytes are kept here until the
    // base's parts have been written.
    std::vector<std::pair<QString, QByteArray>> extraParts;
    QStringList extraManifest;
    QSet<QString> extensions;
    for (qsizetype i = 1; i < paths.size(); ++i) {
        OfficePackage source;
        // One source that cannot be opened or parsed ends the whole join; no partial document is
        // returned.
        if (!openSource(paths[i], writer, converter, source, out)) return out;
        XmlDocument content;
        if (!source.readXml(mainPart, content, &error)) {
            out.error = paths[i] + QStringLiteral(": ") + error;
            return out;
        }
        // The position in the list makes the prefix unique: "j1_" for the second document, "j2_"
        // for the third. It begins with a letter because XML names may not begin with a digit.
        const QString prefix = QStringLiteral("j%1_").arg(i);
        std::map<QString, QString> parts;  // new name -> source part (Word); old -> new (ODF)
        if (writer) {
            appendOdf(root, content.rootElement().raw(), prefix, parts);
            // The copied content keeps the meaning of its prefixes (xlink of
            // its pictures among them) only when the base declares them too.
            declareUsedXmlPrefixes(root, content.rootElement().raw());
            const std::map<QString, QString> mediaTypes = manifestMediaTypes(source);
            for (const auto& [old, renamed] : parts) {
                // A picture that cannot be read is skipped together with its manifest entry, so
                // the manifest gains entries only for parts that are really added.
                if (auto bytes = source.readPart(old, &error)) {
                    extraParts.emplace_back(renamed, *bytes);
                    const auto type = mediaTypes.find(old);
                    // Both values go into one arg() call, which fills the places in a single pass,
                    // so a "%2" inside a file name is not taken for a placeholder.
                    extraManifest << QStringLiteral("<manifest:file-entry manifest:full-path=\"%1\" manifest:media-type=\"%2\"/>")
                                         .arg(renamed.toHtmlEscaped(),
                                              type == mediaTypes.end() ? QString() : type->second.toHtmlEscaped());
                }
            }
        } else {
            appendWord(root.child("w:body"), content.rootElement().raw().child("w:body"), baseRels.rootElement().raw(),
                       source, prefix, parts);
            // Word content needs this too: a copied node brings its prefixes along, but not the
            // declarations on the source's root.
            declareUsedXmlPrefixes(root, content.rootElement().raw());
            for (const auto& [renamed, old] : parts) {
                if (auto bytes = source.readPart(old, &error)) {
                    extraParts.emplace_back(renamed, *bytes);
                    // Word packages give media types by file extension, so the set gathers each
                    // extension once, in lower case, for [Content_Types].xml.
                    extensions.insert(QFileInfo(renamed).suffix().toLower());
                }
            }
        }
    }

    for (const QString& name : base.partNames()) {
        // Names ending in a slash are folder entries and hold no data.
        if (name.endsWith(QLatin1Char('/'))) continue;
        if (name == mainPart) {
            writerOut.addPart(name, bytesOf(main));
            continue;
        }
        // The merged relationships are written after the loop; copying the old part here would put
        // the same name into the package twice.
        if (!writer && name == relsPart) continue;
        auto bytes = base.readPart(name, &error);
        // Unlike a source's picture, a part of the base that cannot be read ends the join.
        if (!bytes) {
            out.error = error;
            return out;
        }
        if (writer && name == QLatin1String("META-INF/manifest.xml")) {
            // The entries are put in as text just before the closing tag, which leaves the rest of
            // the manifest byte for byte. With no pictures the replacement changes nothing.
            bytes->replace("</manifest:manifest>", extraManifest.join(QString()).toUtf8() + "</manifest:manifest>");
        }
        if (!writer && name == QLatin1String("[Content_Types].xml")) {
            for (const QString& extension : extensions) {
                // An extension the base already declares is passed over, since a second Default
                // for it would make the package invalid.
                if (bytes->contains(QStringLiteral("Extension=\"%1\"").arg(extension).toUtf8())) continue;
                // The extension serves as the image subtype, as in "png" to "image/png"; "jpg"
                // needs its own case because the registered type is "image/jpeg".
                const QString type = extension == QLatin1String("jpg") || extension == QLatin1String("jpeg")
                                         ? QStringLiteral("image/jpeg")
                                         : QStringLiteral("image/") + extension;
                bytes->replace("</Types>", QStringLiteral("<Default Extension=\"%1\" ContentType=\"%2\"/></Types>")
                                               .arg(extension, type)
                                               .toUtf8());
            }
        }
        writerOut.addPart(name, *bytes);
    }
    if (!writer) writerOut.addPart(relsPart, bytesOf(baseRels));
    for (const auto& [name, bytes] : extraParts) writerOut.addPart(name, bytes);
    auto bytes = writerOut.toBytes(&error);
    if (!bytes) {
        out.error = error;
        return out;
    }
    out.bytes = *bytes;
    return out;
}

QString joinPrintedSections(JoinCommandContext& context, bool writer) {
    const std::vector<JoinItem> items =
        findPrintedDocuments(context.definition, context.state, context.folder, context.planName, writer);
    if (const QString message = nothingToJoinMessage(int(items.size()), writer); !message.isEmpty()) {
        context.prompts.warn(message);
        return {};
    }
    // With no chooser set there are no ticks, which is handled just like a cancelled dialog.
    const auto ticks = context.choose ? context.choose(items) : std::optional<std::vector<bool>>();
    QStringList paths;
    // Items beyond the end of a shorter tick list count as unticked. The paths keep section order,
    // so the first ticked document becomes the base.
    for (size_t i = 0; ticks && i < items.size() && i < ticks->size(); ++i) {
        if ((*ticks)[i]) paths << items[i].path;
    }
    // Cancelling and unticking everything both end here, with a status text and no warning, as
    // neither is an error.
    if (paths.isEmpty()) {
        context.status.showStatus(QStringLiteral("Документы не соединены."));
        return {};
    }
    context.status.showStatus(QStringLiteral("Идет соединение документов..."));
    const JoinedDocument joined = joinDocuments(paths, writer, context.converter);
    // Shown before the result is checked, because files may have given notices even when the join
    // then failed.
    showFileNotices(context.prompts, joined.notices);
    if (joined.bytes.isEmpty()) {
        // The missing converter's message stands alone; other errors get the lead-in that says the
        // documents were not joined.
        context.prompts.warn(joined.converterMissing ? joined.error
                                                     : QStringLiteral("Документы не соединены: ") + joined.error);
        context.status.showStatus(QStringLiteral("Документы не соединены."));
        return {};
    }
    const QString target = printedDocumentTarget(
        context.folder + QLatin1Char('/') + context.planName + (writer ? QStringLiteral(".odt") : QStringLiteral(".doc")),
        true);
    const FileBytesWrite written = writeFileBytes(target, joined.bytes);
    if (!written.ok) {
        context.prompts.warn(QStringLiteral("Не удается сохранить документ %1: %2").arg(target, written.error));
        context.status.showStatus(QStringLiteral("Документы не соединены."));
        return {};
    }
    showFileNotice(context.prompts, written.notice);
    PrintedDocuments done;
    // finish() runs on the saved file, before it is opened. Without it, done lists just the joined
    // document.
    if (context.finish) done = context.finish(target);
    done.folder = QFileInfo(target).path();
    // Set after finish(), whose result replaces done as a whole. Prepending puts the joined
    // document ahead of the PDFs in the status.
    done.files.prepend(target);
    if (context.openUrls) context.openUrls({QUrl::fromLocalFile(target)});
    showPrintedStatus(context.status, context.showStatusDetails, done);
    return target;
}

}  // namespace veredan
