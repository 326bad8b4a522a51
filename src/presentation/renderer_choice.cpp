/*
 * These functions decide whether Qt Quick should use its software renderer. inspect gathers
 * environment variables and device-node access into a Machine, choose turns that into a Renderer,
 * and apply runs both on Linux and sets the graphics API before any window exists. Keeping inspect
 * and choose separate lets tests pass a made-up environment and device root.
 */
#include "renderer_choice.h"

#include "shared/logging_categories.h"

#include <QDir>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStringList>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Mesa reads the variable as a truth value; anything else leaves its default (hardware).
bool isTrue(const QString &value)
{
    const QString lowered = value.trimmed().toLower();
    return lowered == u"1"_s || lowered == u"true"_s || lowered == u"yes"_s || lowered == u"y"_s;
}

// Opening a GPU needs both: a render node the user may only read is of no use to the driver.
bool canOpen(const QString &path)
{
    // access() checks the real user and group IDs, and both read and write permission must be
    // granted.
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0;
}

bool anyOpenable(const QDir &folder, const QStringList &patterns)
{
    // QDir::System is needed because device nodes are not regular files and would otherwise be
    // left out; the patterns are wildcards, as in "renderD*".
    const QStringList names = folder.entryList(patterns, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (canOpen(folder.filePath(name)))
            return true;
    }
    return false;
}

} // namespace

namespace RendererChoice {

Renderer choose(const Machine &machine)
{
    // An explicit backend request wins even over LIBGL_ALWAYS_SOFTWARE, so Qt is left to follow
    // the environment.
    if (machine.backendRequested)
        return Renderer::QtDefault;
    if (machine.softwareGlRequested || !machine.gpuAccessible)
        return Renderer::Software;
    return Renderer::QtDefault;
}

Machine inspect(const QProcessEnvironment &environment, const QString &deviceRoot)
{
    Machine machine;
    // Setting either variable to any non-empty value counts as a request.
    machine.backendRequested = !environment.value(u"QT_QUICK_BACKEND"_s).isEmpty() ||
                               !environment.value(u"QSG_RHI_BACKEND"_s).isEmpty();
    machine.softwareGlRequested = isTrue(environment.value(u"LIBGL_ALWAYS_SOFTWARE"_s));
    const QDir devices(deviceRoot);
    // DRM render nodes and cards under dri are checked first, then NVIDIA device nodes and WSL's
    // dxg in the device root itself.
    machine.gpuAccessible = anyOpenable(QDir(devices.filePath(u"dri"_s)), {u"renderD*"_s, u"card*"_s}) ||
                            anyOpenable(devices, {u"nvidia[0-9]*"_s, u"dxg"_s});
    return machine;
}

Renderer apply()
{
#ifdef Q_OS_LINUX
    const Renderer renderer = choose(inspect(QProcessEnvironment::systemEnvironment(), u"/dev"_s));
    // Only the software choice changes anything; QtDefault leaves Qt's own selection untouched.
    if (renderer == Renderer::Software) {
        qCDebug(lcViews, "no GPU this user can open: Qt Quick's software renderer draws the views");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    return renderer;
#else
    return Renderer::QtDefault;
#endif
}

} // namespace RendererChoice
