#pragma once
// Puts the first page of other PDF files under the pages of a PDF as a
// form XObject, so a letterhead stays vector art (crisp text, small files)
// instead of a bitmap. Built on qpdf.

#include <QByteArray>
#include <QString>
#include <functional>

namespace orv {

// The pdf with, under page p (from 0), the first page of the file that
// letterheadFor(p) names (nothing under a page whose name is empty),
// scaled into the page. On failure the result is empty and error holds
// the German message.
QByteArray underlayPdfPages(const QByteArray &pdf, const std::function<QString(qint64)> &letterheadFor, QString &error);

} // namespace orv
