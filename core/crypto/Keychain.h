#pragma once
// Passwords that must not stay in the preferences (the router password of
// telephone dialling) are kept in the user's secret store as generic
// passwords by service and account. Failures go only to the protocol.
// Where no secret store answers, a password is kept in memory for the run
// only, never in a file.

#include <QString>

namespace orv {

// Nothing with an empty service or account. Removes the stored password,
// then stores the new one unless it is empty.
void setKeychainPassword(const QString &password, const QString &service, const QString &account);
// The stored password, or the empty text (a failure, also "not found",
// writes one error entry).
QString getKeychainPassword(const QString &service, const QString &account);

} // namespace orv
