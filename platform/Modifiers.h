#pragma once
// The modifier keys as the program names them: Option is Alt, Command is
// Ctrl, Control is Meta, Shift is Shift. Linux has no function-key modifier.

#include <Qt>

namespace orv::platform {

struct ModifierKeys {
    bool option = false;
    bool command = false;
    bool control = false;
    bool function = false;
    bool shift = false;
};

inline ModifierKeys modifierKeys(Qt::KeyboardModifiers m)
{
    ModifierKeys k;
    k.option = m.testFlag(Qt::AltModifier);
    k.command = m.testFlag(Qt::ControlModifier);
    k.control = m.testFlag(Qt::MetaModifier);
    k.shift = m.testFlag(Qt::ShiftModifier);
    return k;
}

} // namespace orv::platform
