#pragma once
// The window of one open document: its printed rows in a one-column view
// (drawn by the output's row painter, so the window shows the document as
// it prints) and around it the document's settings (kind, sub-state, print
// format, payment method, billing and delivery address, employee, delivery
// time, additional text, display switches), the output actions and the
// clipboard. Bound to a document index (setF_pos), rebound after every
// re-sort of the document store; made by the document opener.

#include "documents/ClFaktur.h"
#include "documents/ui/FakturOutput.h"
#include "documents/ui/IssuedTotalsGuard.h"
#include "framework/ui/ClMyWindow.h"
#include "output/engine/OutputState.h"
#include "output/ui/ClGraphic.h"

#include <QPointer>
#include <functional>

class QAction;
class QComboBox;
class QMimeData;
class QLabel;
class QListView;
class QMenu;

namespace orv {

class ClBase;
class FormularRowDelegate;
class FormularRowModel;

// The dialogs a row or an action opens that belong to other windows (line
// editor, contact editor, format text editor, additional texts, bundle
// members, down payments). Installed by the entry point.
struct FormularHooks {
    std::function<void(qint64 fPos, qint64 lineIndex)> editLine;
    // The contact editor on that address entry of the contact, for the document.
    std::function<void(qint64 fPos, qint64 personLink, qint64 entry)> editAdress;
    std::function<void(qint64 fPos, bool above)> editZusatztext;
    // The text editor on a print format's text of one kind; its save writes it back.
    std::function<void(const QString &title, const AttrString &text, qint64 formatLink, int kind)> editLayout;
    // Asks for the data password unless it was given (force: always); false
    // when it was wrong or cancelled.
    std::function<bool(bool force)> checkPassword;
    // The print-format list for the document's kind.
    std::function<void(qint64 fPos)> editFormats;
    // The first article marked in the article list (none when none is).
    std::function<Dict()> markedArticle;
    // Opens the window of another document (the purchase orders made here).
    std::function<void(qint64 fPos)> openFaktur;
    // The print-job calculation on a print-job line; true when confirmed.
    std::function<bool(qint64 fPos, qint64 lineIndex)> openKalkulation;
    // The trade extras: the document's payment code on the clipboard, the
    // vouchers of the selected lines (printed or mailed), the travel fields
    // of a line (true when confirmed).
    std::function<void(ClFormular &window)> sepaQRCode;
    std::function<void(ClFormular &window, bool mail)> voucherCreate;
    std::function<bool(const Dict &line)> editVostek;
};
FormularHooks &formularHooks();
// Whether the line opens the print-job calculation instead of its editor or
// its member list: a print-job line while the print-job module is on and the
// Option key is not held.
bool opensKalkulation(const Dict &line);
// The line editor for the program: the store's editor of new lines, the
// document windows' row activation, and the article list whose first
// marked article replaces a line's (ClEditArtikelAnzahl.cpp).
void installLineEditor(ClFaktur *store, ClBase *articleList);

class ClFormular : public ClMyWindow, public FakturView {
    Q_OBJECT
public:
    explicit ClFormular(ClFaktur *store, QWidget *parent = nullptr);
    ~ClFormular() override;

    // ---- binding ----
    void setF_pos(qint64 index) override;
    qint64 f_pos() const { return f_pos_; }
    Dict faktDic() const { return faktDic_; }
    const PrintData &printData() const;
    QListView *outlineView() const { return view_; }
    // The rows as last built, with the print format they came from.
    const OutputState &outputState() const { return o_; }

    // ---- FakturView ----
    Dict viewedFaktDic() const override { return faktDic_; }
    void closeView() override { close(); }
    void redrawView() override { calcDisp(); }

    // Rebuilds the rows at the window's zoom (twice when the format shows
    // the page count).
    void calcDisp();
    void showInfoline();
    void setCheckboxes();
    void setFormatMenu();
    QString infoLine() const;

    // ---- actions ----
    void setFilter(int kind);
    void setSubStatus(qint64 link);
    void setFormat(qint64 formatLink);
    void changeZahlart(qint64 link);
    void setRechAdr(qint64 entryLink);
    void setLiefAdr(qint64 entryLink);
    void setMitarbeiter(qint64 personLink);
    void changeLieferzeit(const QString &title);
    void setZusatztext(const AttrString &text);
    // The six display switches, by flag.
    void setSwitch(FBit flag, bool on);

    void editData();
    void editAdress();
    void editLayout();
    void editZusatzOben();
    void editZusatzUnten();
    // The down payments in their list; the rows follow.
    void openAnzahlung();
    void formatAnpassen();
    // The sub-state, delivery-time and payment-method lists, then the menus again.
    void changeSubStatus();
    void lieferzeitAnpassen();
    void zahlartAnpassen();
    // Activates the row at the index, clicked at x (window coordinate).
    void editRow(int row, double clickX);
    // The row a double-click at y (viewport coordinate) on the row means:
    // the row itself, or the line the click just missed (the blank or rule
    // row beside a line, or a line row within a quarter of its height), so
    // that a click slightly off a line opens the line, not the header or
    // the text below.
    int rowMeantAt(int row, int y) const;

    int output(FormOutputMode mode);
    void grafikVorschau();
    // The e-invoice of the document: saved where the user chooses, or shown.
    void saveXRechnung();
    void xRechnungVorschau();
    void copy();
    void erledigen();
    void duplizieren();
    // The payment code of the invoice as text on the clipboard.
    void sepaQRCode();
    // One voucher page per selected line, printed or mailed.
    void voucherPrint();
    void voucherMail();

    ClGraphic *previewWindow() const { return preview_; }

    // ---- lines (FormularLines.cpp) ----
    // The first row of the line; -1 when it shows none.
    int firstRowOfLine(qint64 line) const;
    // The next (or previous) line shown after (before) the line; -1 when none.
    qint64 neighbourLine(qint64 line, bool forward) const;
    // Selects every row of the line, and nothing else.
    void markLine(qint64 line);
    // A line is selected with all its rows: rows that belong to no line are
    // deselected, the other rows of a selected line selected too. With a
    // row only that row is looked at.
    void markBundleText(int row = -1);
    // The selected lines in row order, each once.
    QList<qint64> selectedLines() const;
    void editEntry();
    void deleteEntry();
    void lieferbarkeit();
    void recalcPrice();
    void artikelErsetzen();
    void subLager();
    void addLager();
    void erzeugeBestellungen();
    void editFormBundleMember(int row);
    // Enables the line menu's items for the selection and the kind.
    void validateLineMenu();
    QMenu *lineMenu = nullptr;

    // ---- drag and drop (FormularDragDrop.cpp) ----
    // The dragged rows' lines; none unless the first row is a line's own.
    QMimeData *linesMimeData(const QList<int> &rows) const;
    // The row a drop at the proposed row goes to: a line row or the row
    // after the lines; -1 when there is none.
    int dropTargetRow(int proposed) const;
    bool canAcceptDrop(const QMimeData *mime, int proposed) const;
    // Contacts, articles from the article list, lines of this or another
    // document window; copy is the copy gesture (Ctrl while dragging).
    bool acceptDrop(const QMimeData *mime, int proposed, bool copy);
    bool dragDropCopy = false;

    // The menus and pop-ups, for the window's toolbar and tests.
    QMenu *formatMenu = nullptr;
    QComboBox *zahlartMenu = nullptr;
    QMenu *rechAdrMenu = nullptr;
    QMenu *liefAdrMenu = nullptr;
    QMenu *mitarbeiterMenu = nullptr;
    QMenu *lieferzeitMenu = nullptr;
    QMenu *zusatztextMenu = nullptr;
    QComboBox *formArtPopup = nullptr;
    QComboBox *subStatusPopup = nullptr;
    QAction *showNettoBut = nullptr, *showCur2But = nullptr, *showSkontoBut = nullptr, *showRabattBut = nullptr,
            *showMitgliederBut = nullptr, *showGewichtBut = nullptr;
    qint64 marked = 0;

protected:
    // A shown or activated window is the front document that takes the
    // article list's articles; a closed one is no longer told of re-sorts.
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Keeps where the last double-click on the rows came.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void buildLineMenu(QMenu *actionMenu);
    bool dropContacts(const QMimeData *mime);
    bool dropArticles(const QMimeData *mime, qint64 targetLine);
    bool dropLines(const QMimeData *mime, qint64 targetLine, bool copy);
    void purchaseOrdersVostek(const QList<qint64> &lines);
    void fillAddressMenu(QMenu *menu, bool billing);
    void fillSubStatusPopup();
    void fillFormArtPopup();
    void fillSmallMenus();
    void markChanged();
    void redraw();
    double zoom() const;
    FaktStruct &fakt() const { return store_->fakt(f_pos_); }
    // Held over an action that may alter the totals: an issued document
    // asks before it keeps them altered.
    IssuedTotalsGuard keepIssuedTotals()
    {
        return IssuedTotalsGuard(*store_, faktDic_, [this] { setF_pos(f_pos_); });
    }

    ClFaktur *store_;
    qint64 f_pos_ = -1;
    Dict faktDic_;
    OutputState o_;
    FormularRowModel *model_ = nullptr;
    FormularRowDelegate *delegate_ = nullptr;
    QListView *view_ = nullptr;
    QLabel *info_ = nullptr;
    QPointer<ClGraphic> preview_;
    bool filling_ = false;
    QPoint lastDoubleClick_; // viewport coordinates
};

} // namespace orv
