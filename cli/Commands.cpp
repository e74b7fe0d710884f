#include "cli/Commands.h"

#include "core/comm/CommSettings.h"
#include "core/comm/CommValidation.h"
#include "core/common/Paths.h"
#include "core/image/ConfigImage.h"
#include "core/image/ConfigurationCheck.h"
#include "core/snmp/AccessValidation.h"
#include "core/snmp/MibWriter.h"
#include "core/text/TextTable.h"

#include <QFileInfo>
#include <cstdio>

namespace tessaro::cli {

namespace {

void out(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void err(const QString &text)
{
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

int usage()
{
    err(QStringLiteral("usage: tessaro-cli texts [--language FILE]\n"
                       "       tessaro-cli image CONFIG_DIR [-o FILE]\n"
                       "       tessaro-cli mib CONFIG_DIR -o FILE\n"
                       "       tessaro-cli check CONFIG_DIR"));
    return 2;
}

int texts(const QStringList &args)
{
    TextTable table;
    table.Load_Default_Lang();
    if (args.isEmpty()) {
        out(table.toLanguageFile());
        return 0;
    }
    if (args.size() != 2 || args.at(0) != u"--language")
        return usage();
    const QString file = args.at(1);
    if (!QFileInfo(file).isFile() || !table.Read_Lang_File(file)) {
        err(QStringLiteral("tessaro-cli: cannot read language file %1").arg(file));
        return 1;
    }
    out(table.toLanguageFile());
    return 0;
}

bool isConfigDir(const QString &dir)
{
    if (QFileInfo(dir).isDir())
        return true;
    err(QStringLiteral("tessaro-cli: %1 is not a configuration folder").arg(dir));
    return false;
}

int image(const QStringList &args)
{
    QString dir, output;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"-o" && i + 1 < args.size())
            output = args.at(++i);
        else if (dir.isEmpty() && !args.at(i).startsWith(u'-'))
            dir = args.at(i);
        else
            return usage();
    }
    if (dir.isEmpty())
        return usage();
    if (!isConfigDir(dir))
        return 1;
    // The image is built as the files say, but a configuration the editors would refuse is named.
    TextTable table;
    table.Load_Default_Lang();
    if (const ConfigurationCheck c =
            checkConfiguration(joinPath(dir, QStringLiteral("ParGen.xml")),
                               joinPath(dir, QStringLiteral("SNMP_Trap.xml")), table);
        c.outcome == ConfigurationCheck::Fails)
        err(QStringLiteral("tessaro-cli: warning: %1 does not pass the checks of Step %2: %3")
                .arg(c.file)
                .arg(c.step)
                .arg(c.message));
    ImageBuilder builder;
    const QString error = builder.Build_Image(joinPath(dir, QStringLiteral("ParGen.xml")),
                                              joinPath(dir, QStringLiteral("SNMP_Trap.xml")));
    if (!error.isEmpty()) {
        err(QStringLiteral("tessaro-cli: %1").arg(error));
        return 1;
    }
    const WriteResult written = output.isEmpty() ? builder.Write_Bank_File(dir) : builder.writeImage(output);
    if (!written.ok()) {
        err(QStringLiteral("tessaro-cli: %1").arg(written.error));
        return 1;
    }
    return 0;
}

int check(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    const QString dir = args.first();
    if (!isConfigDir(dir))
        return 2;
    TextTable table;
    table.Load_Default_Lang();
    const ConfigurationCheck c = checkConfiguration(joinPath(dir, QStringLiteral("ParGen.xml")),
                                                    joinPath(dir, QStringLiteral("SNMP_Trap.xml")), table);
    switch (c.outcome) {
    case ConfigurationCheck::Passes:
        return 0;
    case ConfigurationCheck::Fails:
        out((c.message + u'\n').toUtf8());
        return 1;
    case ConfigurationCheck::Unreadable:
        err(QStringLiteral("tessaro-cli: %1: %2").arg(c.file, c.message));
        return 2;
    }
    return 2;
}

int mib(const QStringList &args)
{
    if (args.size() != 3 || args.at(1) != u"-o")
        return usage();
    const QString dir = args.at(0);
    if (!isConfigDir(dir))
        return 1;
    const SnmpTrapFile file = loadSnmpTrapFile(joinPath(dir, QStringLiteral("SNMP_Trap.xml")));
    if (!file.ok()) {
        err(QStringLiteral("tessaro-cli: SNMP_Trap.xml: %1").arg(file.error));
        return 1;
    }
    if (const WriteResult r = Write_MIB_File(args.at(2), Read_SNMP_List(file.value)); !r.ok()) {
        err(QStringLiteral("tessaro-cli: %1").arg(r.error));
        return 1;
    }
    return 0;
}

} // namespace

int run(const QStringList &args)
{
    if (args.isEmpty())
        return usage();
    const QString command = args.first();
    if (command == u"texts")
        return texts(args.mid(1));
    if (command == u"image")
        return image(args.mid(1));
    if (command == u"mib")
        return mib(args.mid(1));
    if (command == u"check")
        return check(args.mid(1));
    return usage();
}

} // namespace tessaro::cli
