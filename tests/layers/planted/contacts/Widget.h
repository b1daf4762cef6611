#pragma once
// A model header that reaches a widget header.
#include "framework/ui/ClBase.h"
