#pragma once

#include "forms/layout.h"

namespace viewer {

// The stored description of the help window: every place and size in twips.
const forms::FormDef &form1Layout();

} // namespace viewer
