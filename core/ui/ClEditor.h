#pragma once
// The shared text editor as the application object sees it: each entry
// point loads the interface file "Editor", which makes a fresh editor
// window, and hands it a file or a text. The editor itself belongs to the
// output engine, which registers "Editor".

#include <QWidget>

namespace orv {

class ClEditor : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Opens a text file (plain or rich text); a missing file is reported.
    virtual void openEditorText(const QString &path, bool newCalc) = 0;
    // Puts a text into the editor; with a format id the edited text is
    // later written back into that print format of `listbox`.
    virtual ClEditor *openEditorWithString(const QString &text, bool newCalc, qint64 formatID, QObject *listbox,
                                           int formatArt) = 0;
};

} // namespace orv
