#pragma once
// The seam between the message and question boxes and whoever answers
// them: on screen a real alert, in tests a script. The box rules (beep,
// one error box at a time, the "|" line rule, the log lines, the result
// numbers) live in Boxes.cpp and never in a prompter.

#include <QString>
#include <QStringList>

namespace orv {

struct BoxRequest {
    enum class Kind { Error, Ask };
    Kind kind = Kind::Error;
    QString title;       // the window title
    QString text;        // after the line rule, kept to a screen's size (BoxText.h)
    QString rawText;     // as the caller gave it
    QStringList buttons; // in the order shown: first (Return), second (Escape), third
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows the box modally; returns the index of the pressed button in
    // request.buttons (0 = first/Return, 1 = second/Escape, 2 = third).
    virtual int show(const BoxRequest &request) = 0;
    virtual void beep() = 0;
    // Closes every box being shown as if Escape was pressed (the program
    // is stopped from outside); show then returns at once.
    virtual void dismissShown() {}
};

Prompter &prompter();
// Installs a prompter (not owned); nullptr goes back to the default one.
void setPrompter(Prompter *p);
// The prompter used when none is installed (set by the GUI at start).
void setDefaultPrompter(Prompter *p);

// For end-to-end runs of the built program: when the environment names a
// script file in ORVIDAN_BOX_SCRIPT, boxes are answered from it and each
// box is written to standard error. Returns true when a script was loaded.
bool installPrompterFromEnvironment();

} // namespace orv
