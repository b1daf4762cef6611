#pragma once
// A page of the settings window that a module brings along: its controls,
// how they show the stored settings, what is wrong with what was entered,
// and how it is written back. The window fills every such page when it
// opens; at OK it asks each page first, and a page with a problem keeps
// the window open with nothing written. The program's start-up adds the
// pages (ClPrefPanel::addModulePage).

#include <QString>
#include <QWidget>
#include <functional>

namespace orv {

class PrefPage : public QWidget {
public:
    using QWidget::QWidget;

    // The tab's title.
    virtual QString title() const = 0;
    // Every control from the stored settings.
    virtual void fill() = 0;
    // Why what was entered cannot be stored (for the box) and the field it
    // lies in (null: the page as a whole); no reason when it can.
    struct Problem {
        QString reason;
        QWidget *field = nullptr;
    };
    virtual Problem problem() const = 0;
    // Every control's value into the settings.
    virtual void take() = 0;

    // A setting of another page as it stands in this visit of the window:
    // what was typed there, or what is stored where no page shows it. The
    // window that takes the page says where it is read; without one, the
    // stored text.
    using SettingText = std::function<QString(const QString &key)>;
    void setSettingText(SettingText text) { settingText_ = std::move(text); }
    const SettingText &settingText() const { return settingText_; }

private:
    SettingText settingText_;
};

} // namespace orv
