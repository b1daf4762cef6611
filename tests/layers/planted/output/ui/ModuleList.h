#pragma once
// A general window reaching into an optional module, which must plug in instead.
#include "modules/pexo/PexoStatement.h"
