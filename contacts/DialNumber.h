#pragma once
// What dialling through the home router needs without any network: the
// number in the form the router dials, the check that it holds nothing but
// what a telephone can dial, the answer to the router's login challenge and
// the port number the router expects. Used by the dialling dialog.

#include <QString>

namespace orv {

// "+49" becomes "0", another leading "+" becomes "00"; blanks, "(", ")",
// "-" and "/" are dropped; every other character is kept as it is.
QString normalizeDialNumber(const QString &number);

// Whether the normalised number consists of digits, "*" and "#" only (and
// is not empty): numbers come from imports, the address book and other
// stations, and go into the router's request.
bool dialNumberAllowed(const QString &normalized);

// The login response: the challenge, "-" and the MD5 digest (32 lower-case
// hex digits) of "challenge-password" encoded as UTF-16 little-endian.
QString routerLoginResponse(const QString &challenge, const QString &password);

// Ports 610 to 615 (the internal numbers of the router's telephones) are
// sent as 60 to 65; every other port unchanged.
qint64 routerDialPort(qint64 port);

} // namespace orv
