/*
 * Keeps one program-wide pointer, not owned, to the calculating window; null means there is none.
 */
#include "output/FormularInCalc.h"

namespace orv {

namespace {
FormularTable *current = nullptr;
}

FormularTable *formularInCalc() { return current; }

void setFormularInCalc(FormularTable *window) { current = window; }

void redrawFormularInCalc()
{
    if (current)
        current->redrawTable();
}

} // namespace orv
