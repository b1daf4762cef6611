#pragma once
// The shared text editor as the application object sees it: each entry
// point loads the interface file "Editor", which makes a fresh editor
// window, and hands it a file or a text. The editor itself belongs to the
// output engine, which registers "Editor".

#include "core/record/ValueKinds.h"

#include <QWidget>

namespace orv {

class ClEditor : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Opens a text file (plain, rich or enciphered text); a missing file is reported.
    virtual void openEditorText(const QString &path, bool newCalc) = 0;
    // Puts a text into the editor. With a format id, "Übernehmen" writes
    // the edited text back: into the kind entry formatArt of that document
    // print format, or, with formatArt -1, into the entry of that Link of
    // the small list `listbox` edits.
    virtual ClEditor *openEditorWithString(const AttrString &text, qint64 formatID, QObject *listbox,
                                           int formatArt) = 0;

Q_SIGNALS:
    // A format text was written back; its holders redraw what shows it.
    void formatTaken(qint64 formatID, int formatArt);
};

} // namespace orv
