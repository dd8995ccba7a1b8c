#pragma once

#include <string>
#include <vector>

#include "tableexport/TableWriter.h"

namespace tableexport {

// The table's three data columns as the window shows them: the ordinal
// (k + 1), then x and y with two decimals in the given separator; y is empty
// for a result without a function. The grid paints with these and a saved
// file is written with them, so both show the same texts.
const std::vector<ColumnText>& tableColumns();

// The header the table shows over those columns (UTF-8): "№ п/п", "x", "y".
// The window writes its header cells with these and a table written without
// the window carries the same ones.
const std::vector<std::string>& tableHeader();

}  // namespace tableexport
