#pragma once
// A prompter that answers boxes from a script instead of a person: each
// step names a fragment of the expected text and the answer (a button
// title, "Return" for the first button or "Escape" for the second). Steps
// are used in order. A box that no step expects is recorded as unexpected
// and answered with Escape, so a run can never hang on it. Used by the
// tests and by end-to-end runs of the program.

#include "core/boxes/Prompter.h"

#include <QList>
#include <QString>

namespace orv {

class ScriptPrompter : public Prompter {
public:
    struct Step {
        QString fragment;
        QString answer;
    };

    ScriptPrompter() = default;
    explicit ScriptPrompter(QList<Step> steps) : steps_(std::move(steps)) {}
    // Script text: one "fragment, answer" a line; the last comma splits.
    static QList<Step> parse(const QString &script);

    void expect(const QString &fragment, const QString &answer) { steps_.append({fragment, answer}); }
    // A step for the very next box, before the steps still waiting.
    void expectNext(const QString &fragment, const QString &answer) { steps_.insert(next_, {fragment, answer}); }
    void setEcho(bool echo) { echo_ = echo; }

    int show(const BoxRequest &request) override;
    void beep() override { ++beeps_; }

    const QList<BoxRequest> &shown() const { return shown_; }
    const QStringList &unexpected() const { return unexpected_; }
    qsizetype pendingSteps() const { return steps_.size() - next_; }
    int beeps() const { return beeps_; }

private:
    QList<Step> steps_;
    qsizetype next_ = 0;
    QList<BoxRequest> shown_;
    QStringList unexpected_;
    int beeps_ = 0;
    bool echo_ = false;
};

} // namespace orv
