#pragma once
// The record dictionary of a document (`faktDic`, an element of
// "FakturArray") read and written through one typed view: each key and the
// type it is stored as are named here once. The view wraps the shared
// dictionary, so writes land in the record itself; the fixed part of the
// document stays in `FaktStruct`. Used by the document store, the document
// windows, the bank orders, the print rows and placeholders, the exports,
// the e-invoice, sync and the modules that read documents.

#include "core/money/Money.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/Value.h"
#include "documents/FakturDicView.h"

#include <QList>
#include <QString>

namespace orv {

namespace faktkey {
using reckey::kDeleted;
using reckey::kLink;
inline const QString kArray = QStringLiteral("FakturArray"); // the list in the document file's root
inline const QString kStructIdx = QStringLiteral("StructIdx");
inline const QString kName = QStringLiteral("Name");
inline const QString kKundenNr = QStringLiteral("FaktKundenNr");
inline const QString kFormatLink = QStringLiteral("FormatLink");
inline const QString kMwstArray = QStringLiteral("MwstArray");
inline const QString kMwstBrutto = QStringLiteral("MwstBrutto");
inline const QString kAnzahlungArray = QStringLiteral("AnzahlungArray");
inline const QString kRabProz = QStringLiteral("RabProz");
inline const QString kRemark = QStringLiteral("Remark");
inline const QString kInfo = QStringLiteral("Info");
inline const QString kOrderId = QStringLiteral("OrderId");
inline const QString kRemindTime = QStringLiteral("RemindTime");
inline const QString kValutaDate = QStringLiteral("ValutaDate");
inline const QString kInterval = QStringLiteral("FaktInterval");
inline const QString kIntervalUnit = QStringLiteral("FaktIntervalUnit");
inline const QString kGericht = QStringLiteral("FaktGericht");
inline const QString kIhrZeichen = QStringLiteral("FaktIhrZeichen");
inline const QString kUnsZeichen = QStringLiteral("FaktUnsZeichen");
inline const QString kZusatzTextOben = QStringLiteral("FaktZusatzTextOben");
inline const QString kZusatzText = QStringLiteral("FaktZusatzText");
inline const QString kZusatzNewPage = QStringLiteral("ZusatzNewPage");
inline const QString kRechAdrLink = QStringLiteral("FaktRechAdrLink");
inline const QString kLieferIdx = QStringLiteral("FaktLieferIdx");
inline const QString kMitarbeiter = QStringLiteral("Mitarbeiter");
inline const QString kIcalId = QStringLiteral("IcalId");
inline const QString kCalendarName = QStringLiteral("calendarName");
inline const QString kFertigBisDate = QStringLiteral("FertigBisDate");
inline const QString kBeginDate = QStringLiteral("FaktBeginDate");
inline const QString kEndeDate = QStringLiteral("FaktEndeDate");
inline const QString kGewinn = QStringLiteral("Gewinn");
inline const QString kGroupSortWords = QStringLiteral("GroupSortWords");
inline const QString kSourceLink = QStringLiteral("SourceLink");
// The Links of the documents a merged document was made of, in the order
// merged; "SourceLink" names one source only.
inline const QString kSourceLinkArray = QStringLiteral("SourceLinkArray");
// Set when the document's e-invoice (XML) was written to a file.
inline const QString kXRechWritten = QStringLiteral("XRechWritten");
// The year the document number was given in: a date typed or stamped
// later (a quote sent again next year) must not move the number into
// another year's sequence, where it would read as another document's.
// Absent on documents numbered before it was kept: their earliest date's
// year is the number's year.
inline const QString kFaktNrJahr = QStringLiteral("FaktNrJahr");
inline const QString kDataSize = QStringLiteral("DataSize");
inline const QString kSyncAlways = QStringLiteral("SyncAlways");
} // namespace faktkey

class FakturDicView {
public:
    explicit FakturDicView(Dict faktDic) : dict_(std::move(faktDic)) {}

    const Dict &dict() const { return dict_; }

    // The contact's customer number.
    QString kundenNr() const { return dicString(dict_, faktkey::kKundenNr); }
    // The Link of the document's print format.
    qint64 formatLink() const { return dicLong(dict_, faktkey::kFormatLink); }
    // The document discount in percent (applies with the discount flag).
    bool hasRabProz() const { return dicHas(dict_, faktkey::kRabProz); }
    double rabProz() const { return dicDouble(dict_, faktkey::kRabProz); }
    QString orderId() const { return dicString(dict_, faktkey::kOrderId); }
    // The due date set by hand.
    bool hasValutaDate() const { return dicHas(dict_, faktkey::kValutaDate); }
    Date valutaDate() const { return dicDate(dict_, faktkey::kValutaDate); }
    QString ihrZeichen() const { return dicString(dict_, faktkey::kIhrZeichen); }
    QString unsZeichen() const { return dicString(dict_, faktkey::kUnsZeichen); }
    // The Links of the contact's address entries used for billing and
    // delivery; -1 while none is chosen.
    qint64 rechAdrLink() const { return dicLong(dict_, faktkey::kRechAdrLink); }
    qint64 lieferIdx() const { return dicLong(dict_, faktkey::kLieferIdx); }
    // The Link of the employee contact who made the document.
    qint64 mitarbeiter() const { return dicLong(dict_, faktkey::kMitarbeiter); }
    Amount gewinn() const { return dicLongLong(dict_, faktkey::kGewinn); }
    qint64 sourceLink() const { return dicLong(dict_, faktkey::kSourceLink); }
    QList<qint64> sourceLinks() const
    {
        QList<qint64> links;
        for (const Value &v : dicObject(dict_, faktkey::kSourceLinkArray).toArray().items())
            links << v.toLongLong();
        return links;
    }
    bool xRechWritten() const { return dicBool(dict_, faktkey::kXRechWritten); }

    void setFormatLink(qint64 link) const { setDicLong(dict_, faktkey::kFormatLink, link); }
    void setRabProz(double percent) const { setDicDouble(dict_, faktkey::kRabProz, percent); }
    void setRechAdrLink(qint64 link) const { setDicLong(dict_, faktkey::kRechAdrLink, link); }
    void setLieferIdx(qint64 link) const { setDicLong(dict_, faktkey::kLieferIdx, link); }
    void setMitarbeiter(qint64 link) const { setDicLong(dict_, faktkey::kMitarbeiter, link); }
    void setXRechWritten(bool written) const { setDicBool(dict_, faktkey::kXRechWritten, written); }

private:
    Dict dict_;
};

} // namespace orv
