#pragma once
// A settings page of text fields, each bound to one setting (stored
// without default, written back trimmed), with a note on top and the
// module's check of what was entered. The modules' pages of firm data
// (the payment code's beneficiary, the clearing house's sender) are made
// of it.

#include "core/ui/PrefPage.h"

#include <QHash>
#include <QList>
#include <functional>

class QLineEdit;

namespace orv {

class TextPrefPage : public PrefPage {
public:
    struct Row {
        const char *control; // the field's objectName
        const char *key;     // the setting
        QString label;
        int maxLength = 0; // characters the field takes; 0: any
    };
    // Why the entered texts cannot be stored and the setting whose field is
    // wrong; no reason when they can.
    struct Refusal {
        QString key;
        QString reason;
    };
    // The entered texts (trimmed) by setting and the settings of the other
    // pages as they stand in this visit.
    using Check = std::function<Refusal(const QHash<QString, QString> &, const SettingText &)>;

    TextPrefPage(QString title, const QString &note, const QList<Row> &rows, Check check, QWidget *parent = nullptr);

    QString title() const override { return title_; }
    void fill() override;
    Problem problem() const override;
    void take() override;

    QLineEdit *field(const char *key) const;

    // What an empty field stands for (by setting) from the settings as
    // they stand in this visit, shown greyed in it each time the page is
    // filled or comes to the front: a firm renamed on another page shows
    // its new name here before OK.
    using Defaults = std::function<QHash<QString, QString>(const SettingText &)>;
    void setDefaults(Defaults defaults) { defaults_ = std::move(defaults); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QHash<QString, QString> entered() const;
    SettingText settingsNow() const;
    void showDefaults();

    QString title_;
    QList<std::pair<Row, QLineEdit *>> rows_;
    Check check_;
    Defaults defaults_;
};

} // namespace orv
