#pragma once
// The editor of a contact's protected note, opened modally by the contact
// editor once the data password was given. OK takes the text into the
// record (enciphered where the firm has a data password); Cancel leaves the
// record as it was. A note that cannot be read with the current key is
// reported and never overwritten.

#include "core/record/Value.h"
#include "framework/ui/ClDialog.h"

namespace orv {

class ClMyTextView;

class ClSecretTextBox : public ClDialog {
    Q_OBJECT
public:
    explicit ClSecretTextBox(QWidget *parent = nullptr);
    // A stop takes the note as OK does; one OK cannot encipher is never
    // written anywhere in clear, not even as a recovery copy.
    void keepAsItStands() override;

    ClMyTextView *textView = nullptr;
    bool accepted = false; // the last run ended with OK

    // True when the note was taken over with OK.
    bool openSecretTextBox(const Dict &person);

    void ok() override;

private:
    Dict person_;
};

} // namespace orv
