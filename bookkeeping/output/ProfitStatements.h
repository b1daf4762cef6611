#pragma once
// The five statements of the account-group window, each through its format
// file "Formate/Gewinn/<name>.Form" of the firm's data folder: the
// cash-basis profit statement, the business and the private shares of the
// counter accounts, the balance sheet and the money accounts. The rows
// read the figures of the last profit run (ProfitResults, the groups' and
// accounts' sums); the output's current group, account and VAT slot name
// the record of each row.

#include "output/engine/OutputState.h"

#include <QString>

namespace orv {

// The statements by their four-character codes.
enum StatementCode : quint32 {
    kStatementEUe = 0x47455565, // 'GEUe' "Einnahme-Überschuß"
    kStatementBus = 0x47427573, // 'GBus' "Geschäftsgegenkonten"
    kStatementPrv = 0x47507276, // 'GPrv' "Privatgegenkonten"
    kStatementBil = 0x4742696C, // 'GBil' "Bilanz"
    kStatementGld = 0x47476C64, // 'GGld' "Geldkonten"
};

// The format name of the statement; empty for an unknown code. It names
// the format file every firm keeps (the cash-basis statement's in its old
// spelling "Einnahme-Überschuß"), so it stays as it is.
QString statementFormatName(quint32 code);
// The statement's title as the user reads it: its output window and the
// file name its text output proposes.
QString statementTitle(quint32 code);
// The path of its format file in the data folder.
QString statementFormatPath(quint32 code);

// Opens the statement's format and places its rows; false when the format
// cannot be opened or a required row is missing (nothing to print then).
bool placeStatement(OutputState &o, quint32 code);

} // namespace orv
