#pragma once
// A plain text editor window that stands in for the output engine's text
// and format editor until that exists: it shows a file or a text. A text
// of its own or of a file is saved as plain UTF-8, and closing a changed
// one asks first; a print format's text is shown read-only, because this
// window cannot write it back. Each window deletes itself when closed.

#include "core/ui/ClEditor.h"

class QPlainTextEdit;

namespace orv {

class PlainTextEditor : public ClEditor {
    Q_OBJECT
public:
    explicit PlainTextEditor(QWidget *parent = nullptr);

    QPlainTextEdit *textView = nullptr;
    QString path;

    // Writes the text to its file, or to one the save panel names; false
    // when cancelled or not written (said in a box).
    bool save();

    void openEditorText(const QString &file, bool newCalc) override;
    ClEditor *openEditorWithString(const QString &text, bool newCalc, qint64 formatID, QObject *listbox,
                                   int formatArt) override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace orv
