#pragma once

#include <QProcessEnvironment>
#include <QString>

// Which of Qt Quick's renderers the app asks for. On a machine without a GPU that this user may open,
// Mesa draws OpenGL on the CPU (llvmpipe): every new kind of draw call compiles a pipeline with LLVM
// and every frame is rasterised in full, so Qt Quick's own software renderer, which paints only what
// changed, shows the same screens in a fraction of the time and memory. Anything the user or the
// platform has set for Qt Quick's backend wins over this rule.
namespace RendererChoice {

enum class Renderer
{
    // Qt's default (its hardware-accelerated backend, or whatever the environment asks Qt for).
    QtDefault,
    // Qt Quick's software renderer.
    Software,
};

// What the rule looks at on this machine.
struct Machine
{
    // QT_QUICK_BACKEND or QSG_RHI_BACKEND is set: the backend has been chosen already.
    bool backendRequested = false;
    // LIBGL_ALWAYS_SOFTWARE asks Mesa for its software rasteriser.
    bool softwareGlRequested = false;
    // A GPU device (a DRM card or render node, an NVIDIA device, WSL's GPU) that this user can open.
    bool gpuAccessible = false;
};

Renderer choose(const Machine &machine);

// Reads `environment` and the device nodes under `deviceRoot` ("/dev" on a real machine).
Machine inspect(const QProcessEnvironment &environment, const QString &deviceRoot);

// Inspects this process's machine and applies the choice; call before the first window is created.
// Only Linux is inspected: elsewhere the platform always brings a GPU driver.
Renderer apply();

} // namespace RendererChoice
