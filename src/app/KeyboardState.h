#pragma once

// The keyboard's lock states, read from the X server when the program runs on X11. Elsewhere the
// state is unknown and the status bar follows the lock keys as they are pressed.
namespace KeyboardState {

struct Locks
{
    bool known = false;
    bool numLock = false;
    bool capsLock = false;
};

Locks read();

} // namespace KeyboardState
