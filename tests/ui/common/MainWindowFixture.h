/*
 * Starts one main window on a fresh temporary workspace: the optional `prepare` callback fills the
 * folder first, then `app.startUp()` reads it, and only then is the window built and shown.
 */
#pragma once

#include "core/shell/AppState.h"
#include "mock/FakeDesktop.h"
#include "ui/shell/UTessaroFirmWare.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace tessaro::test {

// One configurator on its own temporary workspace; `prepare` fills the workspace before start-up.
struct MainWindowFixture
{
    QTemporaryDir dir;
    // Declared after `dir` because members are built in declaration order, so the temporary folder
    // already exists when its path initialises `app`.
    AppState app{dir.path()};
    FakeDesktop desktop;
    std::unique_ptr<TFTessaroFirmWare> window;

    explicit MainWindowFixture(const std::function<void(const QDir &)> &prepare = {})
    {
        if (prepare)
            prepare(QDir(dir.path()));
        app.startUp();
        window = std::make_unique<TFTessaroFirmWare>(app, desktop);
        window->show();
    }
    QString projects() const { return dir.filePath(QStringLiteral("PROJECTS")); }
    QString status() const { return window->L_Name_Conf->text() + u'|' + window->L_Name_Conf_L2->text(); }
    QString noneStatus() const { return app.texts[9] + u'|' + app.texts[10]; }
};

} // namespace tessaro::test
