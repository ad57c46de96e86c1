// org.freedesktop.ScreenSaver on the session bus: the service that browsers and video
// players ask not to start the saver while they play (Inhibit, UnInhibit). On a desktop
// without a screen saver of its own nobody else answers there.
#pragma once

#include <dbus/dbus.h>

#include <functional>
#include <memory>
#include <string>

#include "tools/idle/inhibitors.h"

namespace idle {

class ScreenSaverService {
public:
    // Called whenever the inhibitors go from none to some or back.
    using HeldChanged = std::function<void(bool held)>;

    // Connects to the session bus and takes the service's name; null with the reason in
    // error when there is no bus or another program already answers there.
    static std::unique_ptr<ScreenSaverService> Open(HeldChanged changed, std::string& error);
    ~ScreenSaverService();
    ScreenSaverService(const ScreenSaverService&) = delete;
    ScreenSaverService& operator=(const ScreenSaverService&) = delete;

    int Fd() const;
    // Reads, answers and sends what is waiting. False once the bus has gone; the
    // inhibitors are then given up.
    bool Process();
    bool Held() const { return inhibitors_.Held(); }

private:
    ScreenSaverService(DBusConnection* connection, HeldChanged changed);
    static DBusHandlerResult Filter(DBusConnection*, DBusMessage* message, void* self);
    DBusHandlerResult Handle(DBusMessage* message);
    void Answer(DBusMessage* reply);
    void Inhibit(DBusMessage* call);
    void UnInhibit(DBusMessage* call);
    void HolderLeft(DBusMessage* signal);
    void Introspect(DBusMessage* call);
    void Changed(bool wasHeld);

    DBusConnection* connection_;
    HeldChanged changed_;
    Inhibitors inhibitors_;
};

}  // namespace idle
