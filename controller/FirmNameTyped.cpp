#include "controller/FirmNameTyped.h"

#include "controller/ClOrVi.h"
#include "core/Globals.h"
#include "core/system/DataPaths.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "framework/ListFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {

const QString kName = QStringLiteral("Name");
const QString kPlaceholderFile = QStringLiteral("Firmen_Logo.pdf");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A name the firm got without anybody typing it: the first start's
// "Standard", or the program's own name, which the folder of that firm
// ("…/Orvidan/") once gave it at every OK of the settings.
bool nameGivenByProgram(const QString &name)
{
    return name.isEmpty() || name == QLatin1String("Standard") || name == g.progName;
}

void nameFirm(const QString &typed, const QString &before)
{
    Dict entry = dic4Link(g.mandantList, g.mandantLink);
    if (!entry)
        return;
    const QString name = dicString(entry, kName);
    const QString folderName = QDir(dicString(entry, QStringLiteral("Path"))).dirName();
    // A name typed into the firm list that is neither the folder's nor the
    // firm's former name stays: the user chose it for the menu.
    const bool typedNow = typed != before;
    if (nameGivenByProgram(name) || (typedNow && (name == folderName || (!before.isEmpty() && name == before))))
        setDicStr(entry, kName, typed);
}

void dropPlaceholderLetterheads()
{
    for (const auto &[use, path] : {std::pair{"UseGrafik1", "DefGrafik1Path"}, std::pair{"UseGrafik2", "DefGrafik2Path"}}) {
        const QString useKey = QString::fromLatin1(use);
        if (!prefBool(useKey, false))
            continue;
        const QString file = absoluteDataPath(prefObject(QString::fromLatin1(path), Value()).toString());
        if (!isPlaceholderLetterhead(file))
            continue;
        setPrefBool(useKey, false);
        errList(QStringLiteral("Der Platzhalter „Ihr Firmenlogo“ wird nicht mehr gedruckt: Ihren eigenen Briefbogen "
                               "wählen Sie unter „Briefbogen und Formate …“."));
    }
}

} // namespace

bool isPlaceholderLetterhead(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const QByteArray shipped = fileBytes(QDir(ClOrVi::demoFolder()).filePath(kPlaceholderFile));
    return !shipped.isEmpty() && fileBytes(path) == shipped;
}

void takeTypedFirmName(const QString &ownerFirmaBefore, bool folderMoved)
{
    const QString typed = prefObject(QStringLiteral("OwnerFirma"), Value()).toString().trimmed();
    if (typed.isEmpty())
        return;
    if (!folderMoved)
        nameFirm(typed, ownerFirmaBefore.trimmed());
    // The demo firm keeps the placeholder: it shows where a logo goes.
    if (typed != ClOrVi::demoOwnerFirma().trimmed())
        dropPlaceholderLetterheads();
}

} // namespace orv
