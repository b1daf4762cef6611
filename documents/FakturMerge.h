#pragma once
// Merging documents into one (several delivery notes into one invoice, for
// example): the lines of each merged document, in the order given, go into
// a new document, each document's lines optionally preceded by up to three
// heading lines ("Lieferschein Nr. 12 vom 3.5.2026"). The headings are
// text lines of the article "Trennfeld", which is made when missing. The
// new document takes the contact of the last merged document and moves
// stock only as far as every merged document did. Called by the document
// list's "Zusammenfassen".

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace orv {

class ClFaktur;

// The three heading texts of the preferences ("ConflateText"), written
// with their defaults when the preference holds none.
QStringList conflateTexts();

// The heading lines before each merged document's lines: the texts that
// are not empty (a blank counts as text), each expanded for that document.
struct MergeHeadings {
    bool use = false;
    QStringList texts;
    std::function<QString(const QString &text, qint64 fPos)> expand;
};

// The new document's index; -1 when the store cannot take another one.
qint64 mergeFakturen(ClFaktur &store, const QList<qint64> &indexes, const MergeHeadings &headings);

} // namespace orv
