#pragma once
// A plain text editor window that stands in for the output engine's text
// and format editor until that exists: it shows a file or a text and
// nothing more. Each window deletes itself when closed.

#include "core/ui/ClEditor.h"

class QPlainTextEdit;

namespace orv {

class PlainTextEditor : public ClEditor {
    Q_OBJECT
public:
    explicit PlainTextEditor(QWidget *parent = nullptr);

    QPlainTextEdit *textView = nullptr;
    QString path;

    void openEditorText(const QString &file, bool newCalc) override;
    ClEditor *openEditorWithString(const QString &text, bool newCalc, qint64 formatID, QObject *listbox,
                                   int formatArt) override;
};

} // namespace orv
