#pragma once
// The payment method (`ZahlartRecord`, an entry of the contact store's
// "ZahlartArray") read and written through one typed view: each key and
// the type it is stored as are named here once. The view wraps the shared
// dictionary, so writes land in the record itself. Used by the contact
// store, the payment-method list, the documents (due days, cash discount,
// bank orders), the bookings, the print placeholders and the e-invoice.

#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/Value.h"

#include <QString>

namespace orv {

namespace zahlartkey {
inline const QString kArray = QStringLiteral("ZahlartArray"); // the list in the contact store's root
inline const QString kName = QStringLiteral("Name");
inline const QString kNetto = QStringLiteral("Netto");
inline const QString kZahlfrist = QStringLiteral("Zahlfrist");
inline const QString kSkontofrist = QStringLiteral("Skontofrist");
inline const QString kSkontoProz = QStringLiteral("SkontoProz");
inline const QString kMahnfrist = QStringLiteral("Mahnfrist");
inline const QString kLastschrift = QStringLiteral("Lastschrift");
inline const QString kUxZeile = QStringLiteral("UxZeile");
} // namespace zahlartkey

class ZahlartView {
public:
    explicit ZahlartView(Dict dict) : dict_(std::move(dict)) {}

    const Dict &dict() const { return dict_; }

    qint64 link() const { return dicLong(dict_, reckey::kLink); }
    bool deleted() const { return dicBool(dict_, reckey::kDeleted); }
    QString name() const { return dicString(dict_, zahlartkey::kName); }
    // Prices of documents with this method are net ("N"), else gross ("B").
    bool netto() const { return dicBool(dict_, zahlartkey::kNetto); }
    // Days until due.
    qint64 zahlfrist() const { return dicLong(dict_, zahlartkey::kZahlfrist); }
    // Days of the cash-discount term.
    qint64 skontofrist() const { return dicLong(dict_, zahlartkey::kSkontofrist); }
    // The cash discount in hundredths of a percent (200 = 2 %), stored as a
    // long and read as one everywhere.
    qint64 skontoProz() const { return dicLong(dict_, zahlartkey::kSkontoProz); }
    // Days a reminder gives.
    qint64 mahnfrist() const { return dicLong(dict_, zahlartkey::kMahnfrist); }
    // Paid by direct debit.
    bool lastschrift() const { return dicBool(dict_, zahlartkey::kLastschrift); }
    // The row code of the print-format row that prints the payment terms.
    QString uxZeile() const { return dicString(dict_, zahlartkey::kUxZeile); }

    // The setters keep the sparse rule (0 removes the key).
    void setZahlfrist(qint64 days) const { setDicLong(dict_, zahlartkey::kZahlfrist, days); }
    void setSkontofrist(qint64 days) const { setDicLong(dict_, zahlartkey::kSkontofrist, days); }
    void setSkontoProz(qint64 hundredths) const { setDicLong(dict_, zahlartkey::kSkontoProz, hundredths); }
    void setMahnfrist(qint64 days) const { setDicLong(dict_, zahlartkey::kMahnfrist, days); }

private:
    Dict dict_;
};

} // namespace orv
