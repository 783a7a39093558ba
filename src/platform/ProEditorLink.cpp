/*
 * Recognizes the professional editor's main window among the desktop's top-level windows, and asks
 * the running editor over the session bus for its program folder. The window test trims both texts
 * before comparing; GetAppPath makes one blocking call and turns every unexpected answer into
 * nothing.
 */
#include "platform/ProEditorLink.h"

#include "platform/WindowList.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace vantor::platform {

namespace {

// Only space, tab, CR and LF count as blanks here; other whitespace stays in the text.
std::string_view Trimmed(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

bool IsProEditorWindow(std::string_view className, std::string_view title)
{
    if (Trimmed(className).find("TfrmMain") == std::string_view::npos)
        return false;
    const std::string_view name = Trimmed(title);
    return name.starts_with("Vantor Professional") || name.starts_with("Vantor4");
}

bool ProEditorWindowOpen()
{
    // Stops at the first window that passes; an empty window list gives false.
    for (const TopLevelWindow& window : TopLevelWindows())
        if (IsProEditorWindow(window.className, window.title))
            return true;
    return false;
}

std::optional<std::string> ProEditorLink::GetAppPath() const
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    const QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kServiceName),
                                                             QString::fromLatin1(kObjectPath),
                                                             QString::fromLatin1(kInterface), QStringLiteral("GetAppPath"));
    // Blocks until the editor answers or timeoutMs_ passes; an error reply, a missing service or a
    // timeout all fail the type check below.
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs_);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    const QVariant& answer = reply.arguments().first();
    if (answer.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QString folder = answer.toString();
    if (folder.isEmpty())
        return std::nullopt;
    return folder.toStdString();
}

} // namespace vantor::platform
