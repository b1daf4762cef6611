#include "output/ui/PlainTextEditor.h"

#include "core/boxes/Boxes.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"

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

ClEditor *PlainTextEditor::openEditorWithString(const QString &text, bool, qint64, QObject *, int)
{
    textView->setPlainText(text);
    return this;
}

} // namespace orv
