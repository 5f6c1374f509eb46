#pragma once

#include <QString>

namespace veredan {

class XmlDocument;
class XmlSelections;

// Where a parsed cadastral file goes, read from its root element's local name
// (whatever prefix or default namespace the file uses) and the "Version" of
// its eDocument child or of the root itself.
enum class SchemaRoute {
    ExchangeFile,      // "UkrainianCadastralExchangeFile"
    GroundRating,      // "Ground_Rating": nothing to import
    FirstGeneration,   // eDocument version 07, 04 or 03
    SecondGeneration,  // root version 08, 05 or 04
    Newest,            // any other root
    VersionUnknown,    // a version of neither generation, or none
    NoPackage,         // the root cannot be selected by its name
};

struct SchemaDispatch {
    SchemaRoute route = SchemaRoute::Newest;
    int kind = 0;  // document kind code: 0 cadastral plan, 1 extract, 2 passport
};

inline const QString kVersionUnknownMessage =
    QStringLiteral("Невозможно получить сведения о версии схемы файла. Импорт невозможен.");
inline const QString kNoPackageMessage = QStringLiteral("В файле нет данных о пакете документов. Импорт невозможен.");

SchemaDispatch DispatchCadastralSchema(const XmlDocument& document, XmlSelections& selections);

}  // namespace veredan
