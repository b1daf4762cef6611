/*
 * Prepares the state the dialog tests share. The constructor fills the tax table and the article
 * store and then adds the invoice; addJob() appends a print-job line to it, and jobLine() reaches
 * that line again through the returned index.
 */
#pragma once
// A document store with one invoice and an article store with the papers,
// media, inks and planning articles a print job takes.

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "documents/FormArtklDic.h"
#include "tests/documents/DocumentsFixture.h"
#include "tests/support/TestPrompter.h"

#include <initializer_list>

namespace orv::test {

class PrintJobTest : public DocumentsTest {
protected:
    // The member initialisers below run before this body, so the prompter already exists here and
    // the invoice number assigned at the end replaces the -1.
    PrintJobTest()
    {
        // Rates are hundredths of a percent: 1900 is 19 %.
        firmState.vatTable = {0, 700, 1900, 240, 760, 1000, 2000};
        firmState.euroIsMain = 1;
        iniArtikelStore();
        for (const char *nr : {"Mehrdrucke-Wert", "Kopien-Wert", "Makulatur-Wert", "Einrichtung-Wert",
                               "JX-Prod-Plan-01", "JX-Prod-Plan-02", "JX-Prod-Plan-03", "JX-Materialbedarf-01",
                               "JX-Materialbedarf-02", "JX-Materialbedarf-03", "JX-Materialbedarf-04"})
            art(nr, {});
        invoice = addDoc(4);
    }

    static Dict art(const char *nr, std::initializer_list<const char *> flags)
    {
        const Dict a = newArtikelDic(Dict(), true, true);
        setDicStr(a, artkey::kNr, QString::fromLatin1(nr));
        setDicStr(a, artkey::kBezeich, QString::fromLatin1(nr));
        for (const char *f : flags)
            setDicBool(a, QString::fromLatin1(f), true);
        // Makes later lookups by link take the new article into account.
        ClArtikel::adr4c()->clearLinkIndex();
        return a;
    }

    // A print-job line of the kind appended to the invoice; its index.
    qint64 addJob(qint64 kind, std::initializer_list<std::pair<const char *, qint64>> keys)
    {
        const Dict l = Dict::make();
        setDicLong(l, line::kType, kind);
        for (const auto &[k, v] : keys)
            setDicLong(l, QString::fromLatin1(k), v);
        const Array lines = dicArray(store().faktDic(invoice), line::kLines);
        // Appended at the end, so indexes handed out earlier stay valid.
        lines.append(Value(l));
        return lines.count() - 1;
    }
    // Returns a handle, not a copy: tests write to the stored line through it.
    Dict jobLine(qint64 index) const
    {
        return dicArray(ClFaktur::adr4c()->faktDic(invoice), line::kLines).at(index).toDict();
    }

    qint64 invoice = -1;
    TestPrompter prompter;
};

} // namespace orv::test
