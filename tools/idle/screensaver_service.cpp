/*
 * Answers the screen-saver inhibit calls on the session bus and tells its owner when the first
 * inhibitor arrives and when the last one goes. Open sets up the connection and takes the name;
 * after that the owner waits on Fd and calls Process, which passes messages through Filter to
 * Handle and on to the method for each call. Those methods change the shared set of inhibitors,
 * and each compares the state before and after through Changed, so the callback runs only when
 * held turns to not held or back.
 */
#include "tools/idle/screensaver_service.h"

#include <cstring>

namespace idle {

namespace {

const char ServiceName[] = "org.freedesktop.ScreenSaver";
const char Interface[] = "org.freedesktop.ScreenSaver";
// Programs call either path: the newer one, or the one that KDE first used.
const char* const ObjectPaths[] = {"/org/freedesktop/ScreenSaver", "/ScreenSaver"};
// The bus delivers this broadcast only to connections that ask for it; without the rule,
// inhibitors of programs that quit would stay held.
const char HolderLeftRule[] =
    "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged'";

const char IntrospectionXml[] =
    DBUS_INTROSPECT_1_0_XML_DOCTYPE_DECL_NODE
    "<node>\n"
    " <interface name=\"org.freedesktop.ScreenSaver\">\n"
    "  <method name=\"Inhibit\">\n"
    "   <arg name=\"application_name\" type=\"s\" direction=\"in\"/>\n"
    "   <arg name=\"reason_for_inhibit\" type=\"s\" direction=\"in\"/>\n"
    "   <arg name=\"cookie\" type=\"u\" direction=\"out\"/>\n"
    "  </method>\n"
    "  <method name=\"UnInhibit\">\n"
    "   <arg name=\"cookie\" type=\"u\" direction=\"in\"/>\n"
    "  </method>\n"
    " </interface>\n"
    " <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
    "  <method name=\"Introspect\"><arg name=\"xml\" type=\"s\" direction=\"out\"/></method>\n"
    " </interface>\n"
    "</node>\n";

// Frees the error on every way out of a function. Its message dies with it, so the text must be
// copied first, as Open does into its own error string.
class ErrorGuard {
public:
    ErrorGuard() { dbus_error_init(&error); }
    ~ErrorGuard() { dbus_error_free(&error); }
    DBusError error;
};

bool IsOurPath(DBusMessage* message)
{
    const char* path = dbus_message_get_path(message);
    if (!path) return false;
    for (const char* ours : ObjectPaths)
        if (std::strcmp(path, ours) == 0) return true;
    return false;
}

}  // namespace

// Returns null with a reason in error on failure. One DBusError serves all three bus calls, which
// works because a set error leads to a return before the next call.
std::unique_ptr<ScreenSaverService> ScreenSaverService::Open(HeldChanged changed, std::string& error)
{
    ErrorGuard failure;
    DBusConnection* connection = dbus_bus_get_private(DBUS_BUS_SESSION, &failure.error);
    if (!connection) {
        error = std::string("no session bus: ") + failure.error.message;
        return nullptr;
    }
    // Our own connection, closed by us: the bus going away must not end the watcher.
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    // From here the service owns the connection, so the early returns below close it through the
    // destructor.
    std::unique_ptr<ScreenSaverService> service(new ScreenSaverService(connection, std::move(changed)));
    // The rule is in place before the name is taken, so that a program leaving right after its
    // first call is noticed. Passing an error makes the call wait for the bus's verdict.
    dbus_bus_add_match(connection, HolderLeftRule, &failure.error);
    if (dbus_error_is_set(&failure.error)) {
        error = std::string("the session bus refused to report programs that leave it: ") + failure.error.message;
        return nullptr;
    }
    // Without queueing, a name already taken is reported at once. That case sets no error, which
    // is why the message is chosen by whether one is set.
    const int owner = dbus_bus_request_name(connection, ServiceName, DBUS_NAME_FLAG_DO_NOT_QUEUE, &failure.error);
    if (owner != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        error = dbus_error_is_set(&failure.error)
                    ? std::string("cannot take ") + ServiceName + ": " + failure.error.message
                    : std::string("another program already answers ") + ServiceName + " on the session bus";
        return nullptr;
    }
    return service;
}

ScreenSaverService::ScreenSaverService(DBusConnection* connection, HeldChanged changed)
    : connection_(connection), changed_(std::move(changed))
{
    // The library keeps this raw pointer, so the object must stay at its address until the
    // destructor removes the filter.
    dbus_connection_add_filter(connection_, Filter, this, nullptr);
}

// A private connection has to be closed before its last reference is dropped. The callback is not
// run here, even if inhibitors are still held.
ScreenSaverService::~ScreenSaverService()
{
    dbus_connection_remove_filter(connection_, Filter, this);
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
}

// A result of -1 can go straight into poll, which ignores negative descriptors.
int ScreenSaverService::Fd() const
{
    int fd = -1;
    return dbus_connection_get_unix_fd(connection_, &fd) ? fd : -1;
}

// Handles what has arrived without waiting for more. After false the connection is of no further
// use and the service should be destroyed.
bool ScreenSaverService::Process()
{
    const bool connected = dbus_connection_read_write(connection_, 0);
    // Each dispatch takes one message. The queue must be emptied, as poll does not wake for
    // messages that were already read from the socket.
    while (dbus_connection_dispatch(connection_) == DBUS_DISPATCH_DATA_REMAINS) {
    }
    // Answers are only queued when sent; this pushes them out before the caller goes to sleep in
    // poll.
    dbus_connection_flush(connection_);
    if (!connected || !dbus_connection_get_is_connected(connection_)) {
        // With the bus gone no release can arrive, so everything is dropped and reported;
        // otherwise the owner would go on believing that an inhibitor is held.
        const bool wasHeld = inhibitors_.Held();
        inhibitors_ = Inhibitors();
        Changed(wasHeld);
        return false;
    }
    return true;
}

DBusHandlerResult ScreenSaverService::Filter(DBusConnection*, DBusMessage* message, void* self)
{
    return static_cast<ScreenSaverService*>(self)->Handle(message);
}

DBusHandlerResult ScreenSaverService::Handle(DBusMessage* message)
{
    // Tested before the path, because this signal comes from the bus's own object and not from one
    // of ours.
    if (dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged")) {
        HolderLeft(message);
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;   // the bus library watches it too
    }
    if (!IsOurPath(message)) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    if (dbus_message_is_method_call(message, Interface, "Inhibit")) {
        Inhibit(message);
    } else if (dbus_message_is_method_call(message, Interface, "UnInhibit")) {
        UnInhibit(message);
    } else if (dbus_message_is_method_call(message, DBUS_INTERFACE_INTROSPECTABLE, "Introspect")) {
        Introspect(message);
    } else {
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;   // the library answers UnknownMethod
    }
    return DBUS_HANDLER_RESULT_HANDLED;
}

// Takes over the caller's reference to reply: sending holds its own, so this one is released here.
void ScreenSaverService::Answer(DBusMessage* reply)
{
    if (!reply) return;   // out of memory: the caller gets no answer, as from a busy service
    dbus_connection_send(connection_, reply, nullptr);
    dbus_message_unref(reply);
}

// Both strings must be present for the call to be valid, but neither is kept.
void ScreenSaverService::Inhibit(DBusMessage* call)
{
    ErrorGuard failure;
    const char* application = nullptr;
    const char* reason = nullptr;
    if (!dbus_message_get_args(call, &failure.error, DBUS_TYPE_STRING, &application, DBUS_TYPE_STRING, &reason,
                               DBUS_TYPE_INVALID)) {
        Answer(dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, failure.error.message));
        return;
    }
    const bool wasHeld = inhibitors_.Held();
    // The sender is the caller's unique bus name, such as :1.42, the same name that the bus
    // reports when that program leaves.
    dbus_uint32_t cookie = inhibitors_.Add(dbus_message_get_sender(call));
    DBusMessage* reply = dbus_message_new_method_return(call);
    if (reply) dbus_message_append_args(reply, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID);
    Answer(reply);
    Changed(wasHeld);
}

void ScreenSaverService::UnInhibit(DBusMessage* call)
{
    ErrorGuard failure;
    dbus_uint32_t cookie = 0;
    if (!dbus_message_get_args(call, &failure.error, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID)) {
        Answer(dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, failure.error.message));
        return;
    }
    const bool wasHeld = inhibitors_.Held();
    // An unknown cookie and one held by another program get the same error, and nothing changes.
    if (!inhibitors_.Release(dbus_message_get_sender(call), cookie)) {
        Answer(dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, "no such inhibitor of this caller"));
        return;
    }
    Answer(dbus_message_new_method_return(call));
    Changed(wasHeld);
}

void ScreenSaverService::HolderLeft(DBusMessage* signal)
{
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    // An empty new owner means that the name is gone; otherwise it was gained or passed on. The
    // pointer is read only after the arguments were parsed.
    if (!dbus_message_get_args(signal, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &oldOwner,
                               DBUS_TYPE_STRING, &newOwner, DBUS_TYPE_INVALID) ||
        *newOwner != '\0')
        return;
    const bool wasHeld = inhibitors_.Held();
    // Well-known names come through here too, but match nothing, since inhibitors are stored under
    // unique names.
    inhibitors_.DropHolder(name);
    Changed(wasHeld);
}

void ScreenSaverService::Introspect(DBusMessage* call)
{
    // The append call wants the address of a char pointer, which the array itself cannot give.
    const char* xml = IntrospectionXml;
    DBusMessage* reply = dbus_message_new_method_return(call);
    if (reply) dbus_message_append_args(reply, DBUS_TYPE_STRING, &xml, DBUS_TYPE_INVALID);
    Answer(reply);
}

// wasHeld must be read before the set is changed. With two inhibitors, the first release stays
// silent and the second reports false.
void ScreenSaverService::Changed(bool wasHeld)
{
    if (wasHeld != inhibitors_.Held()) changed_(inhibitors_.Held());
}

}  // namespace idle
