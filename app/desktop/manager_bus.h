// The Explorer Manager on the session bus, for sessions without an X display
// (Wayland without XWayland): the manager owns a well-known name whose
// presence stands for "the manager's window found", and its Quit method for
// the window's close request. Corvane asks the X display first and the bus
// after it, so it finds the manager on either.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "window_finder.h"

namespace corvane {

inline const char* kManagerBusName = "app.corvane.ExplorerManager";
inline const char* kManagerBusPath = "/app/corvane/ExplorerManager";
inline const char* kManagerBusInterface = "app.corvane.ExplorerManager";
// The window number that stands for the manager found on the bus.
inline constexpr uint32_t kManagerOnBus = 0xFFFFFFFFu;

// The manager seen on the session bus as a window titled kManagerTitle.
// `connectionName`: a connected QDBusConnection's name; empty: the session bus.
std::unique_ptr<WindowFinder> MakeManagerBusFinder(QString connectionName = {});

// The X display's windows, then the manager on the bus.
std::unique_ptr<WindowFinder> MakeSessionWindowFinder(std::unique_ptr<WindowFinder> x11,
                                                      std::unique_ptr<WindowFinder> bus);

// The manager's side: owns the name and answers Quit by running `quit`.
// False when the bus or the name could not be had (another manager owns it).
bool OfferManagerOnBus(std::function<void()> quit, QString connectionName = {});

}  // namespace corvane
