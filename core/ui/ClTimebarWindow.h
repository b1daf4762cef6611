#pragma once
// The progress window of long operations (loading, saving, imports,
// checks, exports). Long work runs on the main thread, so the window gives
// the event loop one short pass each time it is shown or advanced; during
// that pass `busy` of `g` is set (the main timer then does nothing) and
// user input waits until the work is done.

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace orv {

class ClTimebarWindow : public QWidget {
    Q_OBJECT
public:
    explicit ClTimebarWindow(QWidget *parent = nullptr);

    // Progress values are in 1/1024 of the whole; negative: nothing to show.
    static constexpr long kWhole = 1024;

    QLabel *textline1 = nullptr;
    QLabel *textline2 = nullptr;
    QLabel *stoptext = nullptr;
    QProgressBar *barScale = nullptr; // determinate, 0..1024
    QProgressBar *barWave = nullptr;  // animated
    qint64 starttime = 0;             // wall milliseconds at showing
    bool type = false;                // false: barScale, true: barWave
    qint64 t_start = 0;               // msTimer at showing

    QPushButton *cancelButton = nullptr; // shown for work the user may stop

    // Type 0: a determinate bar; any other: an animated bar.
    void showTimebar(const QString &text, int timebarType);
    // A determinate bar with "Abbrechen" (also Escape): while it is up, the
    // passes of the loop take the clicks and keys of this window only,
    // every other input is dropped. cancelled() tells whether it was pressed.
    void showCancellable(const QString &text);
    bool cancelled() const { return cancelled_; }
    // As a press of "Abbrechen" (a stop by the system during an import);
    // nothing while no cancel button shows.
    void cancel();
    void doTimebar(long progress, const QString &text2 = QString());
    // The text is only for the log line.
    void hideTimebar(const QString &text);

    // One pass of the event loop of at most 10 ms with `busy` set and user
    // input held back.
    static void spin();

    // The second line's estimate for a progress after `elapsedSeconds`.
    static QString estimateText(double elapsedSeconds, long progress);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // One pass of the loop: with a cancel button, the input of this window.
    void pass();

    bool cancelled_ = false;
    QPointer<QWidget> windowBefore_; // active when the bar came up
};

} // namespace orv
