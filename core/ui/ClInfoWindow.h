#pragma once
// The about box: version line, program icon and the support address.

#include <QWidget>

class QLabel;
class QPushButton;

namespace orv {

class ClInfoWindow : public QWidget {
    Q_OBJECT
public:
    explicit ClInfoWindow(QWidget *parent = nullptr);

    QLabel *dateLine = nullptr;
    QLabel *image = nullptr;
    QPushButton *emailButton = nullptr;
    QPushButton *websiteButton = nullptr;
    QPushButton *okButton = nullptr;

    void open();
    void sendEmail();
    void callKelvardtB(); // the maker's web site
    void callFacebook();
    void ok();
};

} // namespace orv
