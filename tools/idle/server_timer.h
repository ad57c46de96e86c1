// The X server's own screen-saver timer (the MIT-SCREEN-SAVER extension), which `xset s`
// sets and which video players and desktop tools already reset or suspend: it tells us when
// the user has been idle for the chosen time.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace idle {

class ServerTimer {
public:
    // Opens $DISPLAY and asks to be told when its screen saver comes on. The server's own
    // blanking is replaced by an invisible window of ours, so that it never covers the saver.
    static std::unique_ptr<ServerTimer> Open(std::string& error);
    ~ServerTimer();
    ServerTimer(const ServerTimer&) = delete;
    ServerTimer& operator=(const ServerTimer&) = delete;

    int Fd() const;
    // Reads what the server sent; true when its screen saver came on since the last call.
    bool CameOn();
    // While suspended the timer does not run, as for a film that plays.
    void Suspend(bool suspended);
    // The idle time in seconds (`xset s`); 0 when the timer is off.
    int IdleSeconds();

private:
    explicit ServerTimer(Display* display);
    Display* display_;
    int eventBase_ = 0;
};

}  // namespace idle
