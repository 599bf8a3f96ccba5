// Top-level windows of the X display, found by title, and the close request
// sent to one: how Corvane sees whether the Explorer Manager runs and asks it
// to end. Uses a connection of its own, so it works whatever platform the
// application's windows use; without an X display it finds nothing.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace corvane {

class WindowFinder {
 public:
  virtual ~WindowFinder() = default;
  // The first top-level window, topmost first, whose title starts with
  // (`mode` 0) or contains (`mode` 1) `text`, without regard to case; windows
  // that belong to another (WM_TRANSIENT_FOR) and untitled ones are skipped,
  // titles count to 255 characters. 0 when none (any other mode finds none).
  virtual uint32_t Find(const QString& text, int16_t mode) = 0;
  // A top-level window whose title is exactly `title`; 0 when none.
  virtual uint32_t FindExact(const QString& title) = 0;
  // Sends the window the close request (a WM_DELETE_WINDOW client message)
  // without waiting for it; false when it could not be sent.
  virtual bool RequestClose(uint32_t window) = 0;
};

// Whether the application's windows are on a Wayland compositor (where a
// program can neither raise nor un-minimize its own windows).
bool IsWaylandSession();

// The X display `display` (null: $DISPLAY), through libxcb.
std::unique_ptr<WindowFinder> MakeX11WindowFinder(const char* display = nullptr);

}  // namespace corvane
