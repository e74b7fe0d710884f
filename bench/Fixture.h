#pragma once

// The benchmarks' configuration: everything enabled, 256 rows in each SNMP table, as the editors
// write it; and the same with surplus rows that every reader skips.
#include "core/comm/CommSettings.h"
#include "core/shell/AppState.h"
#include "core/shell/Configurations.h"
#include "core/snmp/AccessTable.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <memory>

namespace tessaro::bench {

inline CommSettings fullSettings()
{
    CommSettings s;
    s.securityLevel = 2;
    s.privMode = 1;
    s.privHex = true;
    s.authPass = QStringLiteral("authentication1");
    s.privPass = QStringLiteral("00112233445566778899aabbccddeeff");
    s.contact = QStringLiteral("operations");
    return s;
}

inline AccessTable fullTable()
{
    AccessTable t;
    for (int i = 0; i < SnmpRows; ++i) {
        t.read[std::size_t(i)] = {QStringLiteral("Y"),
                                  QStringLiteral("Public"),
                                  QStringLiteral("Int"),
                                  QStringLiteral("Y"),
                                  QStringLiteral("N"),
                                  QStringLiteral("Y"),
                                  QStringLiteral("5000"),
                                  QString::number(i * 4),
                                  QStringLiteral("0"),
                                  QStringLiteral("32"),
                                  QStringLiteral("read%1").arg(i),
                                  QStringLiteral("192.168.1.125"),
                                  QStringLiteral("None"),
                                  QStringLiteral("measured value")};
        t.write[std::size_t(i)] = {QStringLiteral("Y"),
                                   QStringLiteral("Private"),
                                   QStringLiteral("String"),
                                   QString::number(i * 4),
                                   QStringLiteral("0"),
                                   QStringLiteral("4"),
                                   QStringLiteral("write%1").arg(i),
                                   QStringLiteral("None"),
                                   QStringLiteral("set point")};
    }
    return t;
}

// The full table with `surplus` more read rows of the same shape after the 256th (100,000 of them
// make a file of about 22 MB).
inline QByteArray tableWithSurplus(int surplus)
{
    QByteArray xml = accessTableXml(fullTable());
    const QByteArray row = "<row Enable=\"Y\" Community_Name=\"Public\" Type=\"Int\" On_Change=\"Y\" "
                           "On_Command=\"N\" On_Timer=\"Y\" Time=\"5000\" Position=\"0\" Bit=\"0\" "
                           "NumBits=\"32\" Description=\"surplus\" IP_Address=\"192.168.1.125\" "
                           "Conversion=\"None\" Mnemonic=\"measured value\"/>";
    return xml.insert(xml.indexOf("</SNMP_Trap_Read>"), row.repeated(surplus));
}

// The configurator started on the workspace `dir` with a new configuration "Bench" open.
inline std::unique_ptr<AppState> benchWorkspace(const QString &dir)
{
    auto app = std::make_unique<AppState>(dir);
    app->startUp();
    if (createConfiguration(app->workspace.projectsDir(), QStringLiteral("Bench")))
        return nullptr;
    app->openConfiguration(QStringLiteral("Bench"));
    return app;
}

// Writes ParGen.xml, SNMP_Trap.xml (with `surplus` extra rows) and the bin folder into `folder`.
inline bool writeConfiguration(const QString &folder, int surplus = 0)
{
    if (!QDir(folder).mkpath(QStringLiteral("bin")))
        return false;
    QFile f(QDir(folder).filePath(QStringLiteral("SNMP_Trap.xml")));
    const QByteArray table = tableWithSurplus(surplus);
    return saveParGen(fullSettings(), QDir(folder).filePath(QStringLiteral("ParGen.xml"))).ok() &&
           f.open(QIODevice::WriteOnly) && f.write(table) == table.size();
}

} // namespace tessaro::bench
