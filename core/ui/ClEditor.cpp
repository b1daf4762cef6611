#include "core/ui/ClEditor.h"

// The editor interface has no code of its own; this unit carries its meta object.
#include "moc_ClEditor.cpp"
