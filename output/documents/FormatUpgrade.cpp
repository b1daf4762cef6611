#include "output/documents/FormatUpgrade.h"

#include "core/record/AttrText.h"

namespace orv {

namespace {

const QString kOldHeader1 = QStringLiteral("#K<HR>\n#KPos  Artklnr <\"Bezeichnung\",14><\"Menge\",R62>"
                                           "<\"E-Preis\",R72><\"G-Preis\",R83>\n#K<HR>");
const QString kOldHeader2 = QStringLiteral("#K<HR>\n#KPos  <\"Anz.\",4> <\"Bezeichnung\",8><\"Einzel\",R67>"
                                           "<\"Rabatt\",R73><\"Gesamt\",R83>\n#K<HR>");
const QString kSubTotalRows = QStringLiteral("\n#A5 <ATEXT,R71>: <FTEILSUMME,R83>\n#A5 \n");
const QString kVatFreeRows = QStringLiteral("\n#US\n#USDie Lieferung erfolgt ohne Umsatzsteuer. UmSt-ID: <KUMSTID>");

// The old header moves to the column-header rows, in place and with its
// attributes: only the three codes change.
void moveHeader(AttrString &text, const QString &header)
{
    const qsizetype at = text.text.indexOf(header);
    if (at < 0)
        return;
    qsizetype from = at;
    while ((from = text.text.indexOf(QLatin1String("#K"), from)) >= 0 && from < at + header.size()) {
        text.text[from + 1] = u'L';
        from += 2;
    }
}

} // namespace

AttrString upgradeFakturFormat(const AttrString &format)
{
    AttrString text = format;
    moveHeader(text, kOldHeader1);
    moveHeader(text, kOldHeader2);
    // Added rows take the attributes of the text's 17th character (of its
    // last one when it is shorter).
    const Dict attributes =
        text.text.isEmpty() ? Dict::make() : attributesAt(text, std::min<qsizetype>(16, text.text.size() - 1));
    if (!text.text.contains(QLatin1String("#A5 ")))
        attrAppend(text, kSubTotalRows, copyAttributes(attributes));
    if (!text.text.contains(QLatin1String("#US")))
        attrAppend(text, kVatFreeRows, copyAttributes(attributes));
    return text;
}

} // namespace orv
