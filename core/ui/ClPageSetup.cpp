/*
 * Lets the user pick paper size and orientation and writes both into the layout of the caller's
 * printer. open() gathers the sizes on offer, marks the present one, runs the modal loop of
 * ClSmallDialog and touches the printer only after OK. The rows of paperSizePopup and the entries
 * of sizes_ run in parallel, and the row number is the only link between them.
 */
#include "core/ui/ClPageSetup.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>

namespace orv {

namespace {

// Offered where the printer names none: the PDF printer.
QList<QPageSize> officeSizes()
{
    return {QPageSize(QPageSize::A4),     QPageSize(QPageSize::A5),     QPageSize(QPageSize::A3),
            QPageSize(QPageSize::A6),     QPageSize(QPageSize::B5),     QPageSize(QPageSize::EnvelopeDL),
            QPageSize(QPageSize::EnvelopeC5), QPageSize(QPageSize::Letter), QPageSize(QPageSize::Legal)};
}

} // namespace

ClPageSetup::ClPageSetup() : ClSmallDialog(QStringLiteral("PageSetup"))
{
    dropInputAtStop(QStringLiteral("eine Wahl für den nächsten Druck; ein Stopp ändert die Seite nicht"));
    window()->setWindowTitle(QStringLiteral("Seite einrichten"));
    auto *form = new QFormLayout;
    paperSizePopup = new QComboBox(window());
    paperSizePopup->setObjectName(QStringLiteral("paperSizePopup"));
    orientationPopup = new QComboBox(window());
    orientationPopup->setObjectName(QStringLiteral("orientationPopup"));
    orientationPopup->addItem(QStringLiteral("Hochformat"), int(QPageLayout::Portrait));
    orientationPopup->addItem(QStringLiteral("Querformat"), int(QPageLayout::Landscape));
    form->addRow(QStringLiteral("Papierformat:"), paperSizePopup);
    form->addRow(QStringLiteral("Ausrichtung:"), orientationPopup);
    fields()->addLayout(form);
}

bool ClPageSetup::open(QPrinter *printer)
{
    // The same dialog may be opened again for another printer; without the clear, a PDF printer
    // would be offered the sizes of the native one before it.
    sizes_.clear();
    if (printer->outputFormat() == QPrinter::NativeFormat)
        sizes_ = QPrinterInfo(*printer).supportedPageSizes();
    if (sizes_.isEmpty())
        sizes_ = officeSizes();
    const QPageLayout layout = printer->pageLayout();
    qsizetype current = -1;
    // Compared by dimensions, not by name, since a driver may name the same paper differently.
    // Where several entries match, the last one wins.
    for (qsizetype i = 0; i < sizes_.size(); ++i)
        if (sizes_.at(i).isEquivalentTo(layout.pageSize()))
            current = i;
    // A size the printer was given elsewhere stays offered.
    if (current < 0) {
        // Example: with A4 and A5 on offer and the printer set to Letter, the list becomes Letter,
        // A4, A5 and row 0 is current. So the list is never empty and a row is always selected.
        sizes_.prepend(layout.pageSize());
        current = 0;
    }
    paperSizePopup->clear();
    for (const QPageSize &size : std::as_const(sizes_))
        paperSizePopup->addItem(size.name());
    paperSizePopup->setCurrentIndex(int(current));
    // 0 and 1 follow the order in which the constructor added Hochformat and Querformat.
    orientationPopup->setCurrentIndex(layout.orientation() == QPageLayout::Landscape ? 1 : 0);
    if (!runModal())
        return false;
    // Starts from a copy of the printer's layout, so that settings without a field here, such as
    // the units, are carried over.
    QPageLayout chosen = layout;
    chosen.setPageSize(sizes_.at(paperSizePopup->currentIndex()));
    chosen.setOrientation(QPageLayout::Orientation(orientationPopup->currentData().toInt()));
    printer->setPageLayout(chosen);
    return true;
}

} // namespace orv
