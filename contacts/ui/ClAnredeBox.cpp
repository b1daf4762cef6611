#include "contacts/ui/ClAnredeBox.h"

namespace orv {

ClAnredeBox::ClAnredeBox(QWidget *parent) : ClListbox(QStringLiteral("AnredeBox"), parent)
{
    setWindowTitle(QStringLiteral("Anreden"));
    awakeFromNib();
}

QList<ColumnDef> ClAnredeBox::tableColumns() const
{
    return {{QStringLiteral("Pos"), QStringLiteral("Nr."), true, 40},
            {QStringLiteral("Name"), QStringLiteral("Titel"), true, 140},
            {QStringLiteral("Text"), QStringLiteral("Anrede"), true, 360}};
}

} // namespace orv
