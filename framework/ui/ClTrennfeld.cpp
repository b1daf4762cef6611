/*
 * Asks for the field separator of an import and offers up to two answers besides Cancel. Both
 * answers store the separator in g.fieldSeparator and close with their own exit code; trennzeichen
 * returns what openDialog gives back. The button ids 0, 1 and 2 link the titles, the preselection
 * and the separator table, so all three must keep the same order.
 */
#include "framework/ui/ClTrennfeld.h"

#include "core/Globals.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orv {

namespace {
// Not owned; the pointer turns null when the dialog is destroyed, and trennzeichen then makes a
// dialog of its own for the one question.
QPointer<ClTrennfeld> installedDialog;
} // namespace

void setSeparatorDialog(ClTrennfeld *dialog) { installedDialog = dialog; }

int trennzeichen(const QString &text, const QString &title2, const QString &title3)
{
    if (installedDialog)
        return installedDialog->openTrennfeld(text, title2, title3);
    ClTrennfeld own;
    return own.openTrennfeld(text, title2, title3);
}

ClTrennfeld::ClTrennfeld(QWidget *parent) : ClDialog(QStringLiteral("Trennfeld"), parent)
{
    setWindowTitle(QStringLiteral("Feldtrenner"));
    dropInputAtStop(QStringLiteral("wählt nur, wie ein Import liest"));
    lineTxt = new QLabel(this);
    lineTxt->setObjectName(QStringLiteral("lineTxt"));
    lineTxt->setWordWrap(true);
    fields()->addWidget(lineTxt);
    trennMatrix = new QButtonGroup(this);
    trennMatrix->setObjectName(QStringLiteral("trennMatrix"));
    const QStringList titles = {QStringLiteral("Komma"), QStringLiteral("Tabulator"), QStringLiteral("Semikolon")};
    for (int i = 0; i < titles.size(); ++i) {
        auto *b = new QRadioButton(titles.at(i), this);
        b->setObjectName(QStringLiteral("trennMatrix%1").arg(i));
        trennMatrix->addButton(b, i);
        fields()->addWidget(b);
    }
    // The two answers replace OK; Cancel stays.
    okButton->hide();
    but2 = new QPushButton(this);
    but2->setObjectName(QStringLiteral("but2"));
    but3 = new QPushButton(this);
    but3->setObjectName(QStringLiteral("but3"));
    auto *answers = new QHBoxLayout;
    answers->addStretch();
    answers->addWidget(but2);
    answers->addWidget(but3);
    fields()->addLayout(answers);
    connect(but2, &QPushButton::clicked, this, [this] { neueNr(); });
    connect(but3, &QPushButton::clicked, this, [this] { alteNr(); });
}

int ClTrennfeld::openTrennfeld(const QString &text, const QString &title2, const QString &title3)
{
    // A tab selects button 1 and a semicolon button 2; a comma or any other separator falls to
    // button 0.
    const int row = g.fieldSeparator == QLatin1String("\t") ? 1 : (g.fieldSeparator == QLatin1String(";") ? 2 : 0);
    trennMatrix->button(row)->setChecked(true);
    lineTxt->setText(text);
    but2->setText(title2);
    // Without a second title only the third button is left beside Cancel.
    but2->setVisible(!title2.isEmpty());
    but3->setText(title3);
    but3->setDefault(true);
    aktDic = Dict();
    return openDialog(true);
}

void ClTrennfeld::readFields()
{
    static const QString separators[] = {QStringLiteral(","), QStringLiteral("\t"), QStringLiteral(";")};
    const int row = trennMatrix->checkedId();
    // checkedId is -1 when no button is checked; the range check then takes the comma instead of
    // reading outside the table.
    g.fieldSeparator = separators[row >= 0 && row <= 2 ? row : 0];
}

void ClTrennfeld::alteNr()
{
    readFields();
    exitButton = ExitKeepNumbers;
    closeWin();
}

void ClTrennfeld::neueNr()
{
    // The separator is stored before the window closes, so it is in place once the caller has its
    // answer.
    readFields();
    exitButton = ExitNewNumbers;
    closeWin();
}

void ClTrennfeld::cancel()
{
    // The separator and the last exit of `g` stay as they were.
    exitButton = ExitCancel;
    closeWin();
}

} // namespace orv
