#pragma once
// The default print formats of a new firm, made at build time from the
// RTF sources under demo/Formate: the document format "Standard", whose
// text of each document kind is put together from parts (address field,
// document head or letter head, lines and totals, closing), the list
// formats of the bookkeeping statements, the list-output formats of the
// record lists (address list and labels, price list, document list,
// journal), and the letterhead
// "Firmen_Logo.pdf".

#include "core/record/Value.h"

#include <QString>

namespace orv {

// Appends the format "Standard" to "FormularFormatArray" of the root
// unless the list has a format already; false with the missing file.
bool addDefaultDocumentFormat(const Dict &fakturRoot, const QString &formatsFolder, QString *error);

// Adds the default list-output formats of the data file's list (contacts,
// articles, documents, bookings) to "FormateDic"/"Formate" of its root
// unless the list has formats already; false with the missing file.
bool addDefaultListFormats(const Dict &root, const QString &dataFileName, const QString &formatsFolder,
                           QString *error);

// Copies the ".Form" files of "Konten", "Gewinn" and "Pexo" under
// formatsFolder into the same folders under "Formate" of the output folder.
bool copyListFormats(const QString &formatsFolder, const QString &outFolder, QString *error);

// Writes a plain one-page letterhead PDF (a coloured band with room for
// the firm's logo) to the path.
bool writeLetterhead(const QString &path);

} // namespace orv
