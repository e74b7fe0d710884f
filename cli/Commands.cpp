#include "cli/Commands.h"

#include "text/TextTable.h"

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
    err(QStringLiteral("usage: tessaro-cli texts [--language FILE]"));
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

} // namespace

int run(const QStringList &args)
{
    if (args.isEmpty())
        return usage();
    const QString command = args.first();
    if (command == u"texts")
        return texts(args.mid(1));
    return usage();
}

} // namespace tessaro::cli
