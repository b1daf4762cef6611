/*
 * Shows a text in a plain window, read from a file or handed over as a string, and writes it back
 * as UTF-8. The path decides where a save goes: opening a file or saving sets it, and while it is
 * empty the save panel asks. The document's modified flag links saving to closing.
 */
#include "output/ui/PlainTextEditor.h"

#include "core/boxes/Boxes.h"
#include "core/files/AtomicFile.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/ui/Panels.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace orv {

PlainTextEditor::PlainTextEditor(QWidget *parent) : ClEditor(parent)
{
    setObjectName(QStringLiteral("Editor"));
    setAttribute(Qt::WA_DeleteOnClose);
    textView = new QPlainTextEdit(this);
    textView->setObjectName(QStringLiteral("textView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(textView);
    resize(640, 480);
}

void PlainTextEditor::openEditorText(const QString &file, bool)
{
    // Both failures return before path, text and title are touched, so an earlier text stays as it
    // was.
    QFile f(file);
    if (!f.exists()) {
        errorBox(fmt("Datei \"%@\" ist nicht vorhanden", displayPath(file)));
        return;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        errorBox(fmt("Datei \"%@\" kann nicht gelesen werden.|%@", displayPath(file), f.errorString()));
        return;
    }
    path = file;
    textView->setPlainText(QString::fromUtf8(f.readAll()));
    setWindowTitle(QFileInfo(file).fileName());
}

ClEditor *PlainTextEditor::openEditorWithString(const QString &text, bool, qint64 formatID, QObject *, int)
{
    textView->setPlainText(text);
    // Typing into a format's text would be lost: nothing here writes it back.
    textView->setReadOnly(formatID != 0);
    return this;
}

bool PlainTextEditor::save()
{
    QString target = path;
    if (target.isEmpty()) {
        const std::optional<QString> chosen =
            savePanel(QStringLiteral("LastTextDirectory"), QStringLiteral("Text sichern"),
                      windowTitle() + QStringLiteral(".txt"), QStringLiteral("txt"), QString(), QString());
        if (!chosen)
            return false;
        target = *chosen;
    }
    QString error;
    // The helper answers 0 on success. After a failure the modified flag stays set, so closing
    // asks again.
    if (replaceFileAtomically(target, textView->toPlainText().toUtf8(), &error) != 0) {
        errorBox(fmt("Datei \"%@\" konnte nicht gesichert werden.|%@", displayPath(target), error));
        return false;
    }
    path = target;
    setWindowTitle(QFileInfo(target).fileName());
    textView->document()->setModified(false);
    return true;
}

void PlainTextEditor::closeEvent(QCloseEvent *event)
{
    if (textView->isReadOnly() || !textView->document()->isModified()) {
        ClEditor::closeEvent(event);
        return;
    }
    // The answers count from 1 in the order of the buttons: 1 cancels, 2 drops the changes, 3
    // saves. A save that fails or is cancelled keeps the window open just like answer 1.
    const int answer = askBox(fmt("Änderungen im Text \"%@\" sichern?", windowTitle()), QStringLiteral("Abbrechen"),
                              QStringLiteral("Nicht sichern"), QStringLiteral("Sichern"));
    if (answer == 1 || (answer == 3 && !save())) {
        event->ignore();
        return;
    }
    ClEditor::closeEvent(event);
}

} // namespace orv
