/*
 * Carries out tessaro-cli config. It finds the workspace, either from --workspace or chosen beside
 * this program by the same rule the configurator uses, and checks that the workspace has a
 * PROJECTS folder. It then runs one verb on the configurations in that folder through the core
 * shell functions. Refusals under a rule are printed in the default texts with exit 1; bad command
 * lines and files that cannot be read or written give 2. The settings file is read once, so rename
 * can follow the open configuration and delete can refuse to remove it.
 */
#include "cli/ConfigCommands.h"

#include "core/shell/AppSettings.h"
#include "core/shell/ConfigArchive.h"
#include "core/shell/ConfigFiles.h"
#include "core/shell/Configurations.h"
#include "core/shell/Workspace.h"
#include "core/shell/WorkspaceLocation.h"
#include "core/text/TextNames.h"
#include "core/text/TextTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace tessaro::cli {

namespace {

void say(FILE *stream, const QString &text)
{
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Only --help passes stdout and gets 0; every other call prints to stderr and returns 2.
int usage(FILE *stream = stderr)
{
    say(stream, QStringLiteral("usage: tessaro-cli config list [--workspace DIR]\n"
                               "       tessaro-cli config export NAME -o FILE [--workspace DIR]\n"
                               "       tessaro-cli config import FILE [--name NAME] [--workspace DIR]\n"
                               "       tessaro-cli config duplicate NAME NEW [--workspace DIR]\n"
                               "       tessaro-cli config rename NAME NEW [--workspace DIR]\n"
                               "       tessaro-cli config delete NAME [--workspace DIR]"));
    return stream == stderr ? 2 : 0;
}

// Turns a Refusal into its message in the default language and returns 1 for the caller to pass
// on.
int refused(const Refusal &refusal)
{
    TextTable texts;
    texts.Load_Default_Lang();
    say(stderr, QStringLiteral("tessaro-cli: ") + refusal.message(texts));
    return 1;
}

// The folder of this program: the configurator beside it finds its workspace by the same rule.
QString programDir()
{
    // main makes no QCoreApplication outside Windows, so the path then comes from the
    // /proc/self/exe link that Linux provides.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}

// Takes "--option VALUE" out of `args`; false when the option is there without a value.
bool takeOption(QStringList &args, const QString &option, QString *value)
{
    // Only the first occurrence is taken. When the option is absent, *value is left as it was and
    // the result is true. Example: {"export","A","-o","f.zip"} with "-o" sets the value to "f.zip"
    // and leaves {"export","A"}.
    const qsizetype at = args.indexOf(option);
    if (at < 0)
        return true;
    if (at + 1 >= args.size())
        return false;
    *value = args.at(at + 1);
    args.remove(at, 2);
    return true;
}

} // namespace

int config(const QStringList &arguments)
{
    QStringList args = arguments;
    // --help is honoured only when it is the single argument.
    if (args == QStringList{QStringLiteral("--help")})
        return usage(stdout);
    QString root;
    // --workspace is taken out before the verb is read, so it may stand anywhere on the line.
    if (!takeOption(args, QStringLiteral("--workspace"), &root) || args.isEmpty())
        return usage();
    // An empty value given with --workspace also falls back to the chosen workspace.
    if (root.isEmpty()) {
        const QString exeDir = programDir();
        root = chooseWorkspace(exeDir, folderWritable(exeDir), userWorkspaceDir()).dir;
    }
    const Workspace workspace(root, root);
    const QString projects = workspace.projectsDir();
    if (!QFileInfo(projects).isDir()) {
        say(stderr, QStringLiteral("tessaro-cli: no configurations in %1 (no PROJECTS folder)")
                        .arg(QDir::toNativeSeparators(root)));
        return 2;
    }
    const QString verb = args.takeFirst();
    // The configuration the configurator re-opens at its next start.
    const AppSettings settings = loadSettingsFile(workspace.settingsFile());

    // list with any extra argument falls through to usage.
    if (verb == u"list" && args.isEmpty()) {
        for (const QString &name : Load_Existing_Configuration(projects))
            say(stdout, name);
        return 0;
    }
    if (verb == u"export") {
        QString file;
        // -o is required and must be non-empty, and exactly one name must be left once -o is taken
        // out.
        if (!takeOption(args, QStringLiteral("-o"), &file) || file.isEmpty() || args.size() != 1)
            return usage();
        if (!configurationExists(projects, args.at(0)))
            return refused({Text::NoSuchConfiguration, {args.at(0)}, {}});
        if (const WriteResult written = exportConfiguration(projects, args.at(0), file); !written.ok()) {
            say(stderr, QStringLiteral("tessaro-cli: %1").arg(written.error));
            return 2;
        }
        return 0;
    }
    if (verb == u"import") {
        QString name;
        if (!takeOption(args, QStringLiteral("--name"), &name) || args.size() != 1)
            return usage();
        if (!QFileInfo(args.at(0)).isFile()) {
            say(stderr, QStringLiteral("tessaro-cli: cannot read %1").arg(args.at(0)));
            return 2;
        }
        // An Outcome that holds a refusal tests true. A name clash with no --name given gets a
        // hint on a second stderr line.
        if (const Outcome refusal = importConfiguration(projects, args.at(0), name)) {
            const int code = refused(*refusal);
            if (name.isEmpty() && refusal->textNo == Text::NameExists)
                say(stderr, QStringLiteral("tessaro-cli: give the configuration another name with --name"));
            return code;
        }
        return 0;
    }
    if ((verb == u"duplicate" || verb == u"rename") && args.size() == 2) {
        const Outcome refusal = verb == u"rename" ? renameConfiguration(projects, args.at(0), args.at(1))
                                                  : duplicateConfiguration(projects, args.at(0), args.at(1));
        if (refusal)
            return refused(*refusal);
        // Renaming the configuration that is open renames it in the settings too.
        if (verb == u"rename" && settings.projectName == args.at(0) &&
            QFileInfo::exists(workspace.settingsFile())) {
            AppSettings renamed = settings;
            renamed.projectName = args.at(1);
            if (const WriteResult saved = Save_Setting(renamed, workspace.settingsFile()); !saved.ok()) {
                say(stderr, QStringLiteral("tessaro-cli: %1").arg(saved.error));
                return 2;
            }
        }
        return 0;
    }
    if (verb == u"delete" && args.size() == 1) {
        // Refuses to delete the open configuration only when it exists. A name that does not exist
        // is left to deleteConfiguration to refuse.
        if (configurationExists(projects, args.at(0)) && settings.projectName == args.at(0))
            return refused({Text::OpenNotDeletable, {}, {}});
        SystemTrash trash;
        if (const Outcome refusal = deleteConfiguration(projects, args.at(0), trash))
            return refused(*refusal);
        return 0;
    }
    return usage();
}

} // namespace tessaro::cli
