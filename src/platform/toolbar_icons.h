#pragma once

#include <QIcon>
#include <QString>

namespace veredan {

// The toolbars' pictures, drawn in code, shared by the main window and the
// text window. The picture name is the one the toolbar table gives ("New",
// "Open", "#34", "keyFind", ...); an unknown name gets a plain framed square
// so that no button is left without a picture.
QIcon toolbarIcon(const QString& picture);

}  // namespace veredan
