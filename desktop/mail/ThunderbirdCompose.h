#pragma once
// The one argument Thunderbird's "-compose" option takes:
// "attachment='file:///…',subject=…,to=…,body=…,from=…". Every value is
// percent-encoded so that none can close a quote or start a field, and
// addresses must be plain (MailAddresses.h).

#include <QString>
#include <QStringList>

namespace orv {

// Percent-encodes "%", blanks (no-break spaces too), ",", "'", '"', "<",
// ">" and "=": the characters that would end or start a field.
QString thunderbirdEncode(const QString &text);

// The file URL of a path with every character but letters, digits,
// "-._~" and "/" percent-encoded.
QString thunderbirdFileUrl(const QString &path);

// addresses and from must already be plain addresses.
QString thunderbirdComposeArgument(const QStringList &attachments, const QString &subject, const QStringList &addresses,
                                   const QString &body, const QString &from);

} // namespace orv
