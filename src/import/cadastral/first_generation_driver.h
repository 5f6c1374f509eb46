#pragma once

#include <QString>

#include "drawing/new_point_styles.h"
#include "import/cadastral/import_targets.h"
#include "import/cadastral/schema_drivers.h"

namespace veredan {

class ParcelReaders;

// The refusal of a section that takes no cadastral data, by document kind code.
QString FirstGenerationRefusal(const QString& tabCaption, int kindCode);

inline const QString kFilledTableQuestion = QStringLiteral(
    "Таблица с координатами не пуста. Очистить таблицу? - \"Да\", добавить новые строки - \"Нет\", добавить "
    "новый раздел - \"Отмена\".");

// The driver of first-generation files (schema version in an eDocument
// child): checks the selected tab, settles data already there, asks the
// insertion options, the default styles (graphic target) and the parcels,
// and hands each chosen parcel to the readers. Nothing is cleared before
// every question is answered: a cancel anywhere leaves the document as it was.
class FirstGenerationDriver final : public SchemaDriver {
public:
    FirstGenerationDriver(ParcelReaders& readers, NewPointStyles& styles) : m_readers(readers), m_styles(styles) {}
    void run(ImportSession& session, int kindCode) override;

private:
    ParcelReaders& m_readers;
    NewPointStyles& m_styles;
};

}  // namespace veredan
