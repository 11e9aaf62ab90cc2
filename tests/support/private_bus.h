#pragma once

// A D-Bus session bus of the test's own: a dbus-daemon child that dies with the test process.
// Tests of the desktop services use it so that nothing reaches the user's own session bus (where
// the media keys of the desktop would find the player under test).

#include <string>

#include <sys/types.h>

namespace tonvaro::testing {

class PrivateSessionBus {
  public:
    // Starts the daemon and points DBUS_SESSION_BUS_ADDRESS to it, for this process and its
    // children. Address() is empty when the daemon could not be started.
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    [[nodiscard]] const std::string& Address() const { return address_; }

  private:
    pid_t daemon_ = -1;
    std::string address_;
};

}  // namespace tonvaro::testing
