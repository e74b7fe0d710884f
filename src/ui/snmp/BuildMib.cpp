/*
 * Lets the user choose a .mib file starting in the configuration folder, asks before replacing
 * when mibTarget reports a replacement, then loads the trap file at
 * app.configuration.snmpTrapPath, turns it into a list with Read_SNMP_List and writes it with
 * Write_MIB_File. Every failure ends at a desktop error dialog.
 */
#include "ui/snmp/BuildMib.h"

#include "core/shell/AppState.h"
#include "core/snmp/MibWriter.h"
#include "core/text/TextNames.h"
#include "ui/platform/Desktop.h"

#include <QDir>

namespace tessaro {

void Build_MIB(QWidget *parent, const AppState &app, Desktop &desktop)
{
    const QString chosen = desktop.saveFileName(parent, QString(), app.configuration.folder,
                                                QStringLiteral("Management Information Base (*.mib)"));
    // An empty name means the dialog was cancelled.
    if (chosen.isEmpty())
        return;
    const MibTarget target = mibTarget(chosen);
    if (target.replaces && !desktop.askYesNo(parent, app.texts[Text::AskReplaceFile]))
        return;
    const QString source = app.configuration.snmpTrapPath;
    const SnmpTrapFile file = loadSnmpTrapFile(source);
    if (!file.ok()) {
        const QString where = QDir::toNativeSeparators(source);
        // The path is prefixed only when the error text does not already hold it in native form,
        // so it appears once.
        desktop.showError(parent, file.error.contains(where) ? file.error
                                                             : where + QStringLiteral(":\n") + file.error);
        return;
    }
    if (const WriteResult r = Write_MIB_File(target.path, Read_SNMP_List(file.value)); !r.ok())
        desktop.showError(parent, r.error);
}

} // namespace tessaro
