/*
 * Looks for top-level windows of an X display by title and asks one to close, over an xcb
 * connection of its own. The constructor connects, selects the screen and interns the atoms.
 * ready_ is set only when a root window was found, and every method answers 0 or false until then.
 * Find and FindExact share Walk, which goes through the root's children from the top of the
 * stacking order and hands each titled window to a match predicate; an untitled window is searched
 * a few levels down for a titled client. RequestClose sends a WM_DELETE_WINDOW client message and
 * checks only that the server accepted it.
 */
#include "window_finder.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace corvane {
namespace {

class X11WindowFinder final : public WindowFinder {
 public:
  explicit X11WindowFinder(const char* display) {
    // A null display falls back to $DISPLAY; an unset or empty name leaves the finder unconnected
    // and not ready.
    const char* name = display != nullptr ? display : std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0') return;
    int screen_number = 0;
    // xcb_connect reports the screen named in the display string, e.g. ":0.1" gives 1.
    connection_ = xcb_connect(name, &screen_number);
    // On error connection_ is still set, so the destructor releases it; the finder stays not
    // ready.
    if (xcb_connection_has_error(connection_)) return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Steps the roots iterator to the chosen screen; a screen number past the last leaves rem at 0
    // and the finder not ready.
    for (int i = 0; i < screen_number && it.rem > 0; ++i) xcb_screen_next(&it);
    if (it.rem == 0) return;
    root_ = it.data->root;
    net_wm_name_ = Atom("_NET_WM_NAME");
    utf8_string_ = Atom("UTF8_STRING");
    wm_protocols_ = Atom("WM_PROTOCOLS");
    wm_delete_window_ = Atom("WM_DELETE_WINDOW");
    // Atoms that fail to intern stay XCB_NONE; only the root decides readiness.
    ready_ = root_ != XCB_NONE;
  }
  ~X11WindowFinder() override {
    if (connection_ != nullptr) xcb_disconnect(connection_);
  }

  uint32_t Find(const QString& text, int16_t mode) override {
    // Only modes 0 and 1 search; others return 0 without asking the server.
    if (mode != 0 && mode != 1) return 0;
    // Case is ignored by upper-casing both sides: "cv exp" becomes "CV EXP" and matches "CV
    // Explorer Manager" in mode 0.
    const QString wanted = text.toUpper();
    return Walk([&](const QString& title) {
      const QString upper = title.toUpper();
      return mode == 0 ? upper.startsWith(wanted) : upper.contains(wanted);
    });
  }

  uint32_t FindExact(const QString& title) override {
    // Exact and case-sensitive, on the title as cut to 255 characters.
    return Walk([&](const QString& candidate) { return candidate == title; });
  }

  bool RequestClose(uint32_t window) override {
    if (!ready_ || window == 0) return false;
    // The ICCCM close request: type WM_PROTOCOLS, with WM_DELETE_WINDOW in the first data word and
    // the current time in the second.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = wm_protocols_;
    event.data.data32[0] = wm_delete_window_;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With propagate 0 and an empty event mask, the event goes to the client that created the
    // window.
    xcb_void_cookie_t cookie = xcb_send_event_checked(
        connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // A window gone in between answers with an error; nothing waits for the window itself.
    xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
    const bool sent = error == nullptr;
    std::free(error);
    return sent;
  }

 private:
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(strlen(name)), name),
        nullptr);
    // A failed intern yields XCB_NONE.
    const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
  }

  std::optional<QByteArray> Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1024), nullptr);
    // A failed request or an unset property (type XCB_NONE) gives nullopt; a set but empty
    // property gives an empty array.
    if (reply == nullptr) return std::nullopt;
    std::optional<QByteArray> value;
    if (reply->type != XCB_NONE) {
      value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                         xcb_get_property_value_length(reply));
    }
    std::free(reply);
    return value;
  }

  // The title: _NET_WM_NAME (UTF-8), else WM_NAME; cut at 255 characters.
  QString Title(xcb_window_t window) {
    QString title;
    // _NET_WM_NAME counts only when it is not empty; otherwise WM_NAME of any type is read as
    // Latin-1.
    if (auto utf8 = Property(window, net_wm_name_, utf8_string_); utf8 && !utf8->isEmpty()) {
      title = QString::fromUtf8(*utf8);
    } else if (auto plain = Property(window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY)) {
      title = QString::fromLatin1(*plain);
    }
    return title.left(255);
  }

  bool IsTransient(xcb_window_t window) {
    // Any WM_TRANSIENT_FOR property that is present, even an empty one, marks the window
    // transient.
    return Property(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).has_value();
  }

  std::vector<xcb_window_t> Children(xcb_window_t window) {
    std::vector<xcb_window_t> out;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
    if (tree == nullptr) return out;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    // The reply lists bottom to top; the walk goes from the top.
    for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0; --i) out.push_back(children[i]);
    std::free(tree);
    return out;
  }

  // The top-level windows, topmost first: the root's children, and, for a
  // window manager's frame (no title of its own), the client window inside
  // it, which may sit a few levels down (openbox: frame, plate, client).
  template <typename Match>
  uint32_t Walk(Match match) {
    // A finder that never connected finds nothing.
    if (!ready_) return 0;
    for (xcb_window_t top : Children(root_)) {
      if (const uint32_t found = Visit(top, match, 0)) return found;
    }
    return 0;
  }

  template <typename Match>
  uint32_t Visit(xcb_window_t window, Match& match, int depth) {
    const QString title = Title(window);
    // The first titled window on a branch ends it: a match returns the window, while a transient
    // or unmatched one returns 0 without searching its children.
    if (!title.isEmpty()) return !IsTransient(window) && match(title) ? window : 0;
    // Depth 0 is a child of the root, so a client at depth 3 is still checked, and one at depth 4
    // is not.
    if (depth >= kFrameDepth) return 0;
    for (xcb_window_t child : Children(window)) {
      if (const uint32_t found = Visit(child, match, depth + 1)) return found;
    }
    return 0;
  }

  // How deep a client may sit in its frame.
  static constexpr int kFrameDepth = 3;

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  xcb_atom_t net_wm_name_ = XCB_NONE;
  xcb_atom_t utf8_string_ = XCB_NONE;
  xcb_atom_t wm_protocols_ = XCB_NONE;
  xcb_atom_t wm_delete_window_ = XCB_NONE;
  bool ready_ = false;
};

}  // namespace

bool IsWaylandSession() {
  return QGuiApplication::platformName().startsWith("wayland");
}

std::unique_ptr<WindowFinder> MakeX11WindowFinder(const char* display) {
  return std::make_unique<X11WindowFinder>(display);
}

}  // namespace corvane
