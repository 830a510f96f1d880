/*
 * Asks the X server for the lock lights through a function looked up at run time; when a step
 * fails, the result stays marked unknown.
 */
#include "KeyboardState.h"

#include <QGuiApplication>
#include <dlfcn.h>

namespace KeyboardState {

namespace {

using XkbGetIndicatorStateFn = int (*)(void *display, unsigned int deviceSpec, unsigned int *state);
constexpr unsigned int kXkbUseCoreKbd = 0x0100;

// libX11 is loaded at run time so that the program neither builds nor runs against it elsewhere.
XkbGetIndicatorStateFn indicatorFunction()
{
    static XkbGetIndicatorStateFn fn = [] {
        // Tries the copy already loaded in the process first. The handle is not closed, because
        // the function pointer would then dangle.
        void *lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!lib)
            lib = dlopen("libX11.so.6", RTLD_LAZY);
        return lib ? reinterpret_cast<XkbGetIndicatorStateFn>(dlsym(lib, "XkbGetIndicatorState")) : nullptr;
    }();
    return fn;
}

} // namespace

Locks read()
{
    Locks locks;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return locks;
    XkbGetIndicatorStateFn fn = indicatorFunction();
    unsigned int state = 0;
    // A non-zero return means the query failed, so the state bits are not used.
    if (!fn || fn(x11->display(), kXkbUseCoreKbd, &state) != 0)
        return locks;
    locks.known = true;
    locks.capsLock = state & 0x1;
    locks.numLock = state & 0x2;
    return locks;
}

} // namespace KeyboardState
