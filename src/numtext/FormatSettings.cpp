#include "numtext/FormatSettings.h"

namespace numtext {

TFormatSettings FormatSettings{','};

}  // namespace numtext
