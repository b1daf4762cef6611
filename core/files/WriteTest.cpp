#include "core/files/WriteTest.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/FileOps.h"
#include "core/files/FileRef.h"
#include "core/files/TypeCodes.h"
#include "core/locale/Localizable.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"

namespace orv {

void writeTest()
{
    g.dataReadOnly = false;
    const QString path = g.dataFolder + QStringLiteral("SchreibTest");
    fileRemove(path, 0);
    FileRef ref;
    if (fileCreate(ref, path, false, 0, fourCharCode("TEXT")) < 0 || fileClose(ref) < 0) {
        g.dataReadOnly = true;
        errorBox(fmt(
            localized(QStringLiteral("|You have no write-permission for the data-folder|\"%@\"||Data can´t be saved!")),
            displayPath(g.dataFolder)));
        return;
    }
    fileRemove(path, 0);
}

} // namespace orv
