#pragma once

#include "player/preview/SocketHandle.h"

#include <string>

// The author's side of the preview command: tells a device in preview mode to download the book
// from this computer, and hears its answer on the reply port.
class DeviceCommand {
  public:
    // Resolves the device (a dotted IPv4 address or a host name) and binds the reply port on all
    // addresses. false with the reason.
    bool open(const std::string& device, int devicePort, int replyPort, std::string& why);
    // The device's IPv4 address, dotted decimal (the address its downloads come from).
    const std::string& deviceAddress() const { return m_address; }

    // Sends "idownloadandrun" and waits up to `waitSeconds` for the answer, sending again after
    // each second without one (a datagram may be lost). The answer's text, or "" when none came
    // (`why` then says what went wrong, if anything did).
    std::string send(int waitSeconds, std::string& why);

  private:
    SocketHandle m_socket;
    std::string m_address;
    int m_devicePort = 0;
};
