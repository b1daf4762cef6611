#pragma once
// The message and question boxes on screen: a modal QMessageBox titled with
// the program's display name, Return on the first button, Escape on the second.

#include "core/boxes/Prompter.h"

#include <QList>
#include <QPointer>

class QMessageBox;

namespace orv {

class QtPrompter final : public Prompter {
public:
    int show(const BoxRequest &request) override;
    void beep() override;
    void dismissShown() override;

private:
    QList<QPointer<QMessageBox>> shown_; // innermost last
};

} // namespace orv
