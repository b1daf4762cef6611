#pragma once
// "Datei" → "Seite einrichten …": paper size and orientation of the
// program's printer, for every printer a Linux desktop has. A CUPS printer
// offers the sizes it supports; the PDF printer (the only one where no
// printer is set up) the usual office sizes. Qt's own page setup dialog
// refuses any printer but a native one.

#include "core/ui/ClSmallDialog.h"

#include <QList>
#include <QPageSize>

class QComboBox;
class QPrinter;

namespace orv {

class ClPageSetup : public ClSmallDialog {
    Q_OBJECT
public:
    ClPageSetup();

    QComboBox *paperSizePopup = nullptr;
    QComboBox *orientationPopup = nullptr;

    // Shows the printer's page; on OK its page layout takes what was
    // chosen. False on Cancel (the printer stays as it was).
    bool open(QPrinter *printer);

private:
    QList<QPageSize> sizes_;
};

} // namespace orv
