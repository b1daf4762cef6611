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
    // The entered texts (trimmed) by setting and the settings of the other
    // pages as they stand in this visit; why they cannot be stored, or empty.
    using Check = std::function<QString(const QHash<QString, QString> &, const SettingText &)>;

    TextPrefPage(QString title, const QString &note, const QList<Row> &rows, Check check, QWidget *parent = nullptr);

    QString title() const override { return title_; }
    void fill() override;
    QString problem() const override;
    void take() override;

    QLineEdit *field(const char *key) const;

    // What an empty field stands for (by setting), shown greyed in it each
    // time the page is filled.
    using Defaults = std::function<QHash<QString, QString>()>;
    void setDefaults(Defaults defaults) { defaults_ = std::move(defaults); }

private:
    QHash<QString, QString> entered() const;

    QString title_;
    QList<std::pair<Row, QLineEdit *>> rows_;
    Check check_;
    Defaults defaults_;
};

} // namespace orv
