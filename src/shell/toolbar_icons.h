#pragma once

#include <QIcon>
#include <QString>

namespace veredan {

// The toolbar's pictures, drawn in code. The picture name is the one the
// toolbar table gives ("New", "Open", "#34", ...); an unknown name gets a
// plain framed square so that no button is left without a picture.
QIcon toolbarIcon(const QString& picture);

}  // namespace veredan
