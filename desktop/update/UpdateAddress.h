#pragma once
// Where the version text is fetched: the update server is a machine-wide
// setting with no default, so a program that was not set up never asks
// anyone. The address must be HTTPS; plain HTTP is taken only for this
// computer itself (a server for tests or a local mirror).

#include <QString>
#include <QUrl>
#include <optional>

namespace orv {

// The machine-wide setting (`userDefDic`) with the server's base address.
inline constexpr auto kUpdateServerKey = "UpdateServer";

// The version file's address: the folder "Version/" ("version/" in
// read-only mode) below the server, with the file for a network or a
// single installation on an Intel or another processor. Nothing, with
// the reason in `why`, when no server is set up or the address is unsafe.
std::optional<QUrl> versionFileUrl(const QString &server, bool network, bool intel, bool readOnly, QString *why);
// Whether a redirect of the version check may be followed: to HTTPS, or
// to plain HTTP on this computer only (never from HTTPS or loopback to
// plain HTTP elsewhere).
bool redirectAllowed(const QUrl &target);

} // namespace orv
