#pragma once
// The printed table of fixed assets: the format file
// "Formate/Gewinn/AfA-Tabelle.Form" of the firm's data folder with its
// optional head rows "#K", one required row "#D" per asset (the asset is
// the record of the depreciation placeholders) and the optional closing
// rows "#Z". No depreciation schedule is computed: the rows show the
// assets' own fields.

#include "output/engine/OutputState.h"

#include <QList>
#include <QString>

namespace orv {

// The path of the format file in the data folder.
QString afaTabellePath();

// Opens the format and places the rows of the assets (record indexes, in
// the order given); false when the format cannot be opened or a row
// cannot be placed (nothing is to be printed then).
bool placeAfaTabelle(OutputState &o, const QList<qint64> &assets);

} // namespace orv
