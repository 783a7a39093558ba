// A stand-in for the professional editor, for the tests: a top-level X11 window with the given
// class and title and, with --app-path, the editor's automation service on the session bus
// answering GetAppPath with that folder. Prints "ready" once both are there; runs until it is
// terminated.
//
//   stand-in-pro-editor --class CLASS --title TITLE [--app-path FOLDER]

#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Exported on the session bus under the interface name in its class info, with all its slots
// callable, so GetAppPath is the one method a client can call on it.
class EditorPlugin : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Vantor4.Plugin")
public:
    // Holds the --app-path value as given; when that value is empty, main never registers the
    // object.
    explicit EditorPlugin(QString folder) : folder_(std::move(folder)) {}
public slots:
    QString GetAppPath() const { return folder_; }

private:
    QString folder_;
};

namespace {

// Interns an atom by name and gives XCB_ATOM_NONE when no reply comes back. The reply is allocated
// by xcb and must be released with free, which also accepts the null reply. An only_if_exists of 0
// creates the atom if the server lacks it.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Returns the argument after the first occurrence of name, or an empty string when the flag is
// missing, is last, or sits at index 0, the program's own name. Example: {"prog", "--class", "X"}
// gives "X" for "--class"; {"prog", "--class"} gives "".
QString Option(const QStringList& args, const QString& name)
{
    const int at = args.indexOf(name);
    return at > 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const std::string className = Option(args, "--class").toStdString();
    const std::string title = Option(args, "--title").toStdString();
    const QString appPath = Option(args, "--app-path");

    // Uses the display named by the environment; exit code 2 tells the caller that no X server
    // answered.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "stand-in editor: no X display\n");
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    // A plain 200 by 100 input-output window at (10, 10) on the first screen's root, with no
    // attributes set.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 10, 10, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    // WM_CLASS holds two NUL-terminated strings, instance then class. The instance is fixed and
    // the class is the --class value. Each push_back adds a terminator that would otherwise be
    // left out of size().
    std::string wmClass = "stand-in-editor";
    wmClass.push_back('\0');
    wmClass += className;
    wmClass.push_back('\0');
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        wmClass.size(), wmClass.data());
    // The title goes into both WM_NAME as a Latin-1 STRING and _NET_WM_NAME as UTF-8, so a reader
    // of either property finds it.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        title.size(), title.data());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom(connection, "_NET_WM_NAME"),
                        Atom(connection, "UTF8_STRING"), 8, title.size(), title.data());
    xcb_map_window(connection, window);
    // A reply to get-input-focus arrives only after the server has handled every earlier request,
    // so the window and its properties exist before "ready" is printed.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); // round trip

    EditorPlugin plugin(appPath);
    if (!appPath.isEmpty()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The object is registered before the service name, so a client that sees the name can
        // already call GetAppPath; exit code 3 reports a failure of either step.
        if (!bus.registerObject("/", &plugin, QDBusConnection::ExportAllSlots) ||
            !bus.registerService("Vantor4.Plugin")) {
            std::fprintf(stderr, "stand-in editor: cannot register on the session bus\n");
            return 3;
        }
    }
    std::printf("ready\n");
    // Without the flush a piped stdout stays block-buffered, and the process waiting for "ready"
    // would not see it.
    std::fflush(stdout);
    // The X connection is closed only if the event loop returns.
    const int result = app.exec();
    xcb_disconnect(connection);
    return result;
}

#include "StandInProEditor.moc"
