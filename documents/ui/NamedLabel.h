#pragma once
// A label the editors fill from code; its object name lets tests find it.

#include <QLabel>
#include <QString>

namespace orv {

inline QLabel *namedLabel(const QString &name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

} // namespace orv
