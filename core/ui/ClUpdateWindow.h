#pragma once
// The new-version panel: announces a newer release or beta that the
// update check found (or, on a check the user asked for, that the program
// is up to date), with the user's choices not to be reminded of this
// version and not to be told of betas. Closing it remembers them in the
// machine-wide settings.

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace orv {

class ClUpdateWindow : public QWidget {
    Q_OBJECT
public:
    explicit ClUpdateWindow(QWidget *parent = nullptr);

    QLabel *updateText = nullptr;
    QLabel *isfreeText = nullptr;
    QCheckBox *noRemindThisVersionCheck = nullptr;
    QCheckBox *noShowBetaVersionCheck = nullptr;
    bool betaAvailable = false;

    // The text begins with a version record. True when a newer version
    // was announced (the "up to date" panel answers false).
    bool openUpdateWin(const QString &text, bool beta);
    // Remembers the check boxes and the time, and closes the panel.
    void closePanel();
    void updateClose() { closePanel(); }
    // Closes and opens the maker's page (its beta page for a beta).
    void updateWebsite();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setChecks(bool hideRemind);
};

} // namespace orv
