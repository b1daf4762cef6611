/*
 * Turns filter choices and keys into a new calculation of the rows. The methods bring aktFilter or
 * searchstring up to date first and call calcDisp(1) after that, because its pass takes both from
 * the object when it starts. The popup and the search field are kept in step by hand; where code
 * here writes to the field, its signals are blocked, so no text change is announced on top of the
 * recalculation.
 */
#include "framework/ui/ClBase.h"

#include "core/Globals.h"
#include "core/log/Protocol.h"
#include "core/ui/Fields.h"
#include "core/ui/RecordMenus.h"
#include "framework/FrameworkTexts.h"
#include "framework/ListFontPrefs.h"
#include "framework/ui/ClTableView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextBoundaryFinder>

namespace orv {

// ---------------------------------------------------------------- filters and search

void ClBase::setFilterMenu(bool apply)
{
    fillRecordCombo(filterPopup, groupMenuPos, 0, groupArray_, QStringLiteral("Name"), true, 0);
    selectTag(filterPopup, aktFilter);
    // reloadGroupsAndSort passes false because it calls calcDisp itself afterwards; applying here
    // as well would calculate the rows twice.
    if (apply)
        changeFilter(aktFilter);
}

void ClBase::setFilter(qint64 tag)
{
    {
        const QSignalBlocker block(searchField);
        searchField->clear();
    }
    // The blocked field announced nothing, so the string is emptied here; otherwise the old words
    // would go on filtering under an empty field.
    searchstring.clear();
    changeFilter(tag);
}

void ClBase::filter_all(QObject *) { setFilter(0); }

void ClBase::changeFilter(qint64 tag)
{
    aktFilter = tag;
    selectTag(filterPopup, tag);
    calcDisp(1);
    scrollToTop(0);
}

void ClBase::cancelOperation()
{
    protocolLog(texts::kEscPressed);
    if (!noFilterBox)
        changeFilter(0);
}

void ClBase::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancelOperation();
        return;
    }
    if (event->key() == Qt::Key_Help || event->key() == Qt::Key_Insert) {
        newEntry(nullptr);
        return;
    }
    ClMyWindow::keyPressEvent(event);
}

void ClBase::searchFilter()
{
    searchstring = searchField->text();
    typing_ = true;
    calcDisp(1);
    typing_ = false;
    markRow(0, false);
}

bool ClBase::characterKey(QChar c)
{
    enum { FontSize, Shorten, Append } step = Append;
    if (g.commandKey && (c == u'+' || c == u'-'))
        step = FontSize;
    else if (c.unicode() == 8 || c.unicode() == 127)
        step = Shorten;
    const QString text = searchField->text();
    if (step == FontSize) {
        const QString name = tableAutosaveName();
        ListFont font = listFont(name).value_or(ListFont{QApplication::font().family(), 13});
        const double size = font.pointSize + (c == u'+' ? 1.0 : -1.0);
        // From 13 points, plus leads to 14; a step from 6 to 5 is dropped.
        if (size >= 6.0) {
            font.pointSize = size;
            setListFont(name, font);
            tableview->setFont();
        }
    } else if (step == Shorten) {
        // One character as the user sees it: never half of a surrogate
        // pair, never a letter without its accent.
        QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
        boundaries.toEnd();
        // The cut is counted in UTF-16 units: "ab" and an e with a combining accent are four
        // units, cut to 2. An empty text gives -1, hence the test for <= 0.
        const qsizetype cut = boundaries.toPreviousBoundary();
        searchstring = cut <= 0 ? QString() : text.left(cut);
    } else {
        searchstring = text + c;
    }
    {
        const QSignalBlocker block(searchField);
        searchField->setText(searchstring);
    }
    typing_ = true;
    calcDisp(1);
    typing_ = false;
    markRow(0, false);
    return true;
}

} // namespace orv
