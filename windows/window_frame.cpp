// On X11 a client may ask the window manager for the frame it will give a window that is not yet
// mapped (_NET_REQUEST_FRAME_EXTENTS); the answer arrives as the window's _NET_FRAME_EXTENTS.
// Centring by that frame before the first show means the window never has to jump into place.
#include "windows/window_frame.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zt {
namespace {

// The answer normally comes in well under a millisecond; a window manager that has not answered
// in a fifth of a second is taken not to, and the window opens with the frame unknown.
constexpr int kPolls = 40;
constexpr unsigned long kPollMs = 5;

struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeDeleter>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Whether the running window manager lists `feature` in the root window's _NET_SUPPORTED.
bool WindowManagerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t feature) {
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096),
        nullptr));
    if (!reply) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == feature) return true;
    }
    return false;
}

// The window's _NET_FRAME_EXTENTS (left, right, top, bottom), once the window manager has set it.
bool ReadFrameExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents,
                      QMargins& frame) {
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 16) return false;
    const auto* sides = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    frame = QMargins(static_cast<int>(sides[0]), static_cast<int>(sides[2]),
                     static_cast<int>(sides[1]), static_cast<int>(sides[3]));
    return true;
}

}  // namespace

QMargins ExpectedFrame(QWidget& window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return {};
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (!WindowManagerSupports(connection, root, request)) return {};

    // The native window exists from here on, with the type and flags the window already has.
    const auto id = static_cast<xcb_window_t>(window.winId());
    QMargins frame;
    if (ReadFrameExtents(connection, id, extents, frame)) return frame;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    for (int poll = 0; poll < kPolls; ++poll) {
        if (ReadFrameExtents(connection, id, extents, frame)) return frame;
        QThread::msleep(kPollMs);
    }
    return {};
}

}  // namespace zt
