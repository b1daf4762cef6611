/*
 * Composes a document's title from kind, number and recipient, and turns titles into file names.
 * The current title and the earlier forms go through titleWith, which chooses the wording; callers
 * supply only the number texts and the gap before "F-Nr.". titleFileName works on any title and
 * does not look at the store.
 */
#include "documents/FakturTitle.h"

#include "contacts/PersonAccessors.h"
#include "core/files/AtomicFile.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"

namespace orv {

QString fakturRecipientName(const ClFaktur &store, qint64 index)
{
    const Dict person = faktcontacts::persDicForLink(store.fakt(index).fPersLink());
    if (!person)
        return {};
    // The document names one of the contact's address entries by Link, and the name is taken from
    // that entry.
    const qint64 entryLink = FakturDicView(store.faktDic(index)).rechAdrLink();
    return getPersName1(person, persAdrIdxForLink(person, entryLink, 0));
}

namespace {

// beforeFaktNr: what stands between the invoice number and "F-Nr.".
QString titleWith(const ClFaktur &store, qint64 index, int kind, const QString &rechNr, const QString &faktNr,
                  const QString &beforeFaktNr)
{
    const FaktStruct &f = store.fakt(index);
    const QString name = kindName(store.formArtArray(), kind);
    QString recipient = QStringLiteral("? ?");
    if (faktcontacts::persDicForLink(f.fPersLink()))
        recipient = fakturRecipientName(store, index);
    // The kind asked for decides here, not the record's status. Without an invoice number even an
    // invoice is titled by its document number or as a draft.
    const bool byInvoiceNumber = (isInvoiceOrReminder(kind) || kind == kGutschrift) && f.fRech_nr() != 0;
    if (byInvoiceNumber) {
        // Both numbers appear only if they differ: invoice 12 of document 15 names both, invoice
        // 12 of document 12 gives the number once. The stored numbers are compared, not their
        // texts with years.
        if (f.fRech_nr() != f.fFakt_nr())
            return QStringLiteral("%1 Nr.%2%3F-Nr.%4 an %5").arg(name, rechNr, beforeFaktNr, faktNr, recipient);
        return QStringLiteral("%1 Nr.%2 an %3").arg(name, rechNr, recipient);
    }
    const QString number = f.fFakt_nr() != 0 ? QStringLiteral("F-Nr.%1").arg(faktNr) : QStringLiteral("(Entwurf)");
    return QStringLiteral("%1 %2 an %3").arg(name, number, recipient);
}

} // namespace

QString fakturTitle(const ClFaktur &store, qint64 index, int kind)
{
    // The numbers as the list shows them (with their year while numbers
    // restart each year), so two years' invoices 1 get two files.
    return titleWith(store, index, kind, store.rechNrText(index), store.faktNrText(index), QStringLiteral(" "));
}

QStringList fakturEarlierTitles(const ClFaktur &store, qint64 index, int kind)
{
    const FaktStruct &f = store.fakt(index);
    const QString twoSpaces = QStringLiteral("  ");
    // The first form has the numbers with their year, the second the bare ones.
    return {titleWith(store, index, kind, store.rechNrText(index), store.faktNrText(index), twoSpaces),
            titleWith(store, index, kind, QString::number(f.fRech_nr()), QString::number(f.fFakt_nr()), twoSpaces)};
}

QString titleFileName(const QString &title, const QString &extension)
{
    QString name;
    name.reserve(title.size());
    for (const QChar c : title) {
        // Control characters such as line breaks are dropped, and a slash, as in "12/26", becomes
        // a hyphen because it would separate directories.
        if (c.category() == QChar::Other_Control)
            continue;
        name += c == QLatin1Char('/') ? QLatin1Char('-') : c;
    }
    const QString suffix = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    // The safe write makes its temporary file beside it under a longer name.
    const qsizetype room = kMaxFileNameBytes - kTempNameExtraBytes - suffix.toUtf8().size();
    // The limit counts UTF-8 bytes while chop removes UTF-16 units, so the size is measured again
    // each time. A high surrogate left at the end is removed too, as half a character cannot be
    // encoded. The extension is kept whole.
    while (name.toUtf8().size() > room) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return name + suffix;
}

} // namespace orv
