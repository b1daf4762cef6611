#pragma once
// The rows of one travel voucher (the format "Voucher"): which row codes a
// booked line prints, from its travel fields and its supplier. The line
// keys are edited in the travel-fields window of the line editor.

#include "core/record/Value.h"

#include <QList>
#include <QString>

namespace orv {

namespace vostek {
inline const QString kGruppe = QStringLiteral("VostekGruppe");
inline const QString kGuide = QStringLiteral("VostekGuide");
inline const QString kAbfahrt = QStringLiteral("VostekAbfahrt");
inline const QString kAnkunft = QStringLiteral("VostekAnkunft");
inline const QString kDiverses = QStringLiteral("VostekDiverses");
inline const QString kBezahlung = QStringLiteral("VostekBezahlung");
inline const QString kExtras = QStringLiteral("VostekExtras");
inline const QString kRueckfahrt = QStringLiteral("VostekRL_F");
inline constexpr qint64 kNoExtras = 8; // the extras popup's "no extras row"
} // namespace vostek

struct VoucherRow {
    QString code;
    bool required = true;
    bool operator==(const VoucherRow &o) const { return code == o.code && required == o.required; }
};

// The rows of the line's voucher in order; supplier is the contact the
// voucher is addressed to (none without one).
QList<VoucherRow> voucherRows(const Dict &line, const Dict &supplier);

} // namespace orv
