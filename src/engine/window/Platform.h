#pragma once
// Where frames are shown: a window on the desktop, or the headless surface.
// Both draw the design area through a RenderContext; the frame loop talks to
// either through this interface.
#include <memory>

#include "engine/input/DesktopKeys.h"

namespace engine {

class RenderContext;

class Platform {
public:
    virtual ~Platform() = default;

    /// A window unless `headless` is asked for; without a display, the headless
    /// surface, with one log line. nullptr only if SDL cannot render at all.
    static std::unique_ptr<Platform> create(bool headless);

    virtual RenderContext& context() = 0;
    virtual bool isHeadless() const = 0;
    /// Turns pending window events into queued input; false once the window was closed.
    virtual bool pollEvents() = 0;
    /// Shows the last drawn frame.
    virtual void present() = 0;
    /// True while the window is minimised or has lost the focus (the game is "in the background").
    virtual bool isInBackground() const = 0;
    /// Shakes the shown view for a few frames (the window's stand-in for
    /// vibration); the headless surface has nothing to shake.
    virtual void shake(int /*frames*/, int /*amplitude*/) {}
    /// An input script's `key NAME`: the key as the platform would have it from
    /// the player (a window makes it the event its own keyboard would send).
    /// `down` false only ends a held key (Ctrl).
    virtual void deliverKey(DesktopKey key, bool down);
    /// Queues a pressed key; Escape stays the back key where the game takes no keys.
    static void pressKey(DesktopKey key);
};

}  // namespace engine
