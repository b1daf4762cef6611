#pragma once
// What a stop by the system does with the input of an open dialog or small
// list. Every one keeps it: its base takes it as OK takes it or, where OK
// refuses it, keeps it as a recovery copy with the reason. A kind whose
// input is no data (it only shows figures or what the program found, only
// chooses the parameters of an action the stop does not start, or asks for
// a secret) says so once, in its constructor, with dropInputAtStop and its
// reason; the stop then closes it as Cancel does, and the protocol names
// the reason. The bases of the dialogs, the small lists and the small
// dialogs (ClDialog, ClListbox, ClSmallDialog) carry it.

#include <QString>

namespace orv {

class InputAtStop {
public:
    bool dropsInputAtStop() const { return !dropReason_.isEmpty(); }
    // The protocol line of a stop that closed the window without taking
    // its input, with the declared reason.
    void protocolDroppedAtStop(const QString &title) const;

protected:
    // The reason, in German for the protocol ("zeigt nur Zahlen").
    void dropInputAtStop(const QString &reason) { dropReason_ = reason; }

private:
    QString dropReason_;
};

} // namespace orv
