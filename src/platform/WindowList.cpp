/*
 * Lists the desktop's top-level windows over an XCB connection opened for this one call and closed
 * before it returns. TopLevelWindows interns the three atoms once, then asks CandidateWindows for
 * each screen's windows. CandidateWindows prefers the window manager's client list and otherwise
 * takes the root's viewable children. ReadProperty then fetches the class and title of each
 * window. Every reply is held by Reply, so it is freed with std::free on each return path.
 */
#include "platform/WindowList.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace vantor::platform {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply)
{
    return Reply<T>(reply, &std::free);
}

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name)
{
    // With only_if_exists set to 1 the server makes no new atom. A name it does not know, or a
    // failed request, gives XCB_ATOM_NONE, which ReadProperty turns into false.
    const auto reply = Own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The whole value of a property, or nothing when the window lacks it.
bool ReadProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                  std::string& value)
{
    if (property == XCB_ATOM_NONE)
        return false;
    // Asks for at most 1 << 16 four-byte units from offset 0, leaving the property in place. A
    // reply type of XCB_ATOM_NONE means the window has no such property.
    const auto reply = Own(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1 << 16), nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return false;
    const int length = xcb_get_property_value_length(reply.get());
    value.assign(static_cast<const char*>(xcb_get_property_value(reply.get())), static_cast<std::size_t>(length));
    return true;
}

bool IsMapped(xcb_connection_t* connection, xcb_window_t window)
{
    const auto reply =
        Own(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

struct Atoms {
    xcb_atom_t clientList, netWmName, utf8String;
};

// The managed windows when a window manager lists them; otherwise the root's mapped children.
std::vector<xcb_window_t> CandidateWindows(xcb_connection_t* connection, xcb_window_t root, const Atoms& atoms)
{
    std::vector<xcb_window_t> windows;
    std::string list;
    // The empty check also catches a client list of another type, which the server answers with no
    // value. The division drops any bytes beyond a whole number of window ids.
    if (ReadProperty(connection, root, atoms.clientList, XCB_ATOM_WINDOW, list) && !list.empty()) {
        windows.resize(list.size() / sizeof(xcb_window_t));
        std::memcpy(windows.data(), list.data(), windows.size() * sizeof(xcb_window_t));
        return windows;
    }
    const auto tree = Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (!tree)
        return windows;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i)
        if (IsMapped(connection, children[i]))
            windows.push_back(children[i]);
    return windows;
}

} // namespace

std::vector<TopLevelWindow> TopLevelWindows()
{
    std::vector<TopLevelWindow> found;
    const char* display = std::getenv("DISPLAY");
    // An unset or empty DISPLAY gives the empty list without trying to connect.
    if (!display || !*display)
        return found;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // XCB still allocates a connection that reports an error, so it is disconnected here too.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return found;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const Atoms atoms{InternAtom(connection, "_NET_CLIENT_LIST"), InternAtom(connection, "_NET_WM_NAME"),
                      InternAtom(connection, "UTF8_STRING")};
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        for (xcb_window_t window : CandidateWindows(connection, screen.data->root, atoms)) {
            std::string wmClass;
            // A window without WM_CLASS is skipped entirely, even if it has a title.
            if (!ReadProperty(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, wmClass))
                continue;
            // WM_CLASS holds the instance name and the class name, each ended by a zero byte.
            TopLevelWindow entry;
            // For "xterm", a zero byte, "XTerm" and a zero byte, split is 5 and className becomes
            // "XTerm". With no zero byte at all, className stays empty.
            const std::size_t split = wmClass.find('\0');
            if (split != std::string::npos) {
                entry.className = wmClass.substr(split + 1);
                if (const std::size_t end = entry.className.find('\0'); end != std::string::npos)
                    entry.className.resize(end);
            }
            // WM_NAME, of any type, is read only when _NET_WM_NAME as UTF8_STRING gives false.
            if (!ReadProperty(connection, window, atoms.netWmName, atoms.utf8String, entry.title))
                ReadProperty(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, entry.title);
            found.push_back(std::move(entry));
        }
    }
    xcb_disconnect(connection);
    return found;
}

} // namespace vantor::platform
