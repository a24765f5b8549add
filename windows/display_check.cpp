// Whether the desktop game has a display: the environment's platform, Wayland socket or X display.
#include "windows/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace zt {
namespace {

// The environment variable NAME, or "" when it is unset.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool XDisplayOpens(const std::string& name) {
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    const bool opens = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opens;
}

// A Wayland display is a socket: WAYLAND_DISPLAY's own path, or a name in XDG_RUNTIME_DIR.
bool WaylandDisplayAccepts(const std::string& name) {
    const std::string path =
        name.starts_with('/') ? name : Environment("XDG_RUNTIME_DIR") + "/" + name;
    sockaddr_un address{};
    if (path.size() >= sizeof(address.sun_path)) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int socket_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_fd < 0) return false;
    const bool accepts =
        connect(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(socket_fd);
    return accepts;
}

}  // namespace

bool HasDisplayForWindows() {
    if (!Environment("QT_QPA_PLATFORM").empty()) return true;
    const std::string wayland = Environment("WAYLAND_DISPLAY");
    if (!wayland.empty() && WaylandDisplayAccepts(wayland)) return true;
    const std::string x_display = Environment("DISPLAY");
    return !x_display.empty() && XDisplayOpens(x_display);
}

}  // namespace zt
