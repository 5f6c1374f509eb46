#pragma once

#include <QString>
#include <optional>

namespace veredan {

class CoordinateImportHost;
class MapInfoLink;
class Prompts;
class StatusSink;

// The field texts the picture command reads and writes, and the plan name.
class MapPictureFields {
public:
    virtual ~MapPictureFields() = default;
    // The text of a field's control by element number; nullopt when it has none.
    virtual std::optional<QString> fieldText(int element) const = 0;
    // Sets it as typing would (the field's own change handling runs).
    virtual void setFieldText(int element, const QString& text) = 0;
    // The text of the plan name box.
    virtual QString planName() const = 0;
};

struct MapPictureContext {
    const CoordinateImportHost& host;  // the selected tab and the plan's section copies
    MapPictureFields& fields;
    Prompts& prompts;
    StatusSink& status;
    MapInfoLink& mapInfo;
    QString programFolder;
};

// The picture types MapInfo is asked for; "JPEG" unless the settings name another.
QString MapPictureType(const QString& setting);
// The picture's base name: of the plan name, a blank and the tab caption
// without stars, the part before the last dot and after the last folder,
// without the characters a file name may not hold and without double quotes
// (the name goes inside a MapBasic string).
QString MapPictureBaseName(const QString& planName, const QString& tabCaption);
// The first path in the program folder's rasters folder that is not taken:
// "<base> .<type>", then "<base>  (1).<type>", "<base>  (2).<type>", ...;
// "" when none is free.
QString FreeMapPicturePath(const QString& programFolder, const QString& baseName, const QString& type);
// What the picture field stores: the file name alone for a file in the
// rasters folder, else the whole path.
QString StoredMapPictureName(const QString& path, const QString& programFolder);

// "Импорт изображения из MapInfo": asks MapInfo to save its front map window
// as a picture in the rasters folder and writes the file's name into the
// drawing section's picture field. The field changes only when a picture
// file was written.
void ImportMapInfoWindowPicture(MapPictureContext& context);

}  // namespace veredan
