#pragma once

#include <QStringList>

namespace veredan {

// The keys of the toolbar menu items that have a command, in dispatch order.
const QStringList& toolbarMenuCommandKeys();

}  // namespace veredan
