#pragma once

#include "drawing/new_point_styles.h"
#include "drawing/point_insertion_options.h"
#include "import/coordinates/table_import_settings.h"
