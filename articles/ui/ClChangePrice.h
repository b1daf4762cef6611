#pragma once
// The two modal dialogs that change the prices of every marked article of
// the article list at once: ClChangePrice multiplies or shifts the chosen
// sale-price rows (and the purchase prices) from a basis and may round
// them to end digits; ClZusatzRabatt gives the customer marked in the
// contact list, or the contact group its filter shows, an individual price
// on each article as a discount on one of the general sale prices.

#include "framework/ui/ClDialog.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace orv {

class ClArtikelWindow;
class ClPersonList;

class ClChangePrice : public ClDialog {
    Q_OBJECT
public:
    // OK changes the prices of every marked article: a stop runs no such change and keeps what was typed as a recovery copy.
    StopKeeping stopKeeping() const override { return StopKeeping::RecoveryCopy; }
    explicit ClChangePrice(ClArtikelWindow *list, QWidget *parent = nullptr);

    QLabel *headerTxt = nullptr;
    QComboBox *basisPopup = nullptr; // 0 each row's own price, 1 purchase price, 2 VK1
    std::array<QCheckBox *, 5> vkCheck{};
    QCheckBox *ekCheck = nullptr;
    QButtonGroup *mulAddMatrix = nullptr; // 0 multiply, 1 add
    QLineEdit *mulField = nullptr;        // percent
    QLineEdit *addField = nullptr;        // amount
    QCheckBox *roundCheck = nullptr;
    QButtonGroup *roundMatrix = nullptr; // 0 up, 1 nearest, 2 down
    QComboBox *roundPopup = nullptr;     // end-digit presets
    QLineEdit *endziffernField = nullptr;

    // Runs the dialog for the marked articles; the exit code.
    int openChangePrice(qint64 count);
    void changeEndziffern(int tag);
    void ok() override;

private:
    ClArtikelWindow *list_;
};

class ClZusatzRabatt : public ClDialog {
    Q_OBJECT
public:
    // OK gives the prices to every marked article: a stop runs no such change and keeps what was typed as a recovery copy.
    StopKeeping stopKeeping() const override { return StopKeeping::RecoveryCopy; }
    ClZusatzRabatt(ClArtikelWindow *list, ClPersonList *persons, QWidget *parent = nullptr);

    QLabel *headerTxt = nullptr;
    QComboBox *basisVkPopup = nullptr; // VK1 .. VK5
    QLineEdit *rabbatField = nullptr;  // discount in percent
    QCheckBox *gruppeCheck = nullptr;
    bool persGroup = false;
    // The target: a contact's Link, or the price-group offset plus a group's Link; 0 none.
    qint64 persLink = 0;

    int openZusatzRabatt(qint64 count);
    // Chooses the target anew (fromCheck: the group check was clicked).
    void changeGroup(bool fromCheck);
    void ok() override;

private:
    ClArtikelWindow *list_;
    ClPersonList *persons_;
};

} // namespace orv
