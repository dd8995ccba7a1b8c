#pragma once

#include <vector>

#include "tableexport/TableWriter.h"

namespace tableexport {

// The table's three data columns as the window shows them: the ordinal
// (k + 1), then x and y with two decimals in the given separator; y is empty
// for a result without a function. The grid paints with these and a saved
// file is written with them, so both show the same texts.
const std::vector<ColumnText>& tableColumns();

}  // namespace tableexport
