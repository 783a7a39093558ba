/*
 * Claims the service name on the session bus and exports this object's slots at "/"; Quit arrives
 * as a bus call and is passed on as quitRequested.
 */
#include "platform/ProgramService.h"

#include <QDBusConnection>

namespace vantor::platform {

ProgramService::ProgramService(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // When another copy already holds the name, registration fails and registered_ stays false.
    if (!bus.isConnected() || !bus.registerService(QString::fromLatin1(kServiceName)))
        return;
    registered_ = bus.registerObject(QStringLiteral("/"), this, QDBusConnection::ExportAllSlots);
}

ProgramService::~ProgramService()
{
    if (!registered_)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QStringLiteral("/"));
    bus.unregisterService(QString::fromLatin1(kServiceName));
}

void ProgramService::Quit()
{
    emit quitRequested();
}

} // namespace vantor::platform
