// Headers compiled once per target and included ahead of every source file of it.
// Only stable library headers belong here: a header of the project itself would rebuild everything on each edit.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

// The XML parser is compiled into the code that uses it (header-only): its
// text is parsed once per target here instead of once per batch of sources.
#ifdef PUGIXML_HEADER_ONLY
#include <pugixml.hpp>
#endif

// Qt's imported targets define QT_<MODULE>_LIB for the modules a target links, so a library without
// widgets never sees widget declarations through this header.
#ifdef QT_GUI_LIB
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#endif

#ifdef QT_WIDGETS_LIB
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#endif
