#include "ui/snmp/BuildMib.h"

#include "core/shell/AppState.h"
#include "core/snmp/MibWriter.h"
#include "ui/platform/Desktop.h"

#include <QDir>
#include <QFileInfo>

namespace tessaro {

void Build_MIB(QWidget *parent, const AppState &app, Desktop &desktop)
{
    QString path = desktop.saveFileName(parent, QString(), app.configuration.folder,
                                        QStringLiteral("Management Information Base (*.mib)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty()) // the default extension
        path += QStringLiteral(".mib");
    if (QFileInfo::exists(path) && !desktop.askYesNo(parent, app.texts[1103]))
        return;
    const QString source = app.configuration.snmpTrapPath;
    const SnmpTrapFile file = loadSnmpTrapFile(source);
    if (!file.ok()) {
        const QString where = QDir::toNativeSeparators(source);
        desktop.showError(parent, file.error.contains(where) ? file.error
                                                             : where + QStringLiteral(":\n") + file.error);
        return;
    }
    if (const WriteResult r = Write_MIB_File(path, Read_SNMP_List(file.value)); !r.ok())
        desktop.showError(parent, r.error);
}

} // namespace tessaro
