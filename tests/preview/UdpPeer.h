#pragma once

#include "player/preview/SocketHandle.h"

#include <string>

// The authoring tool's UDP side for tests: a socket on a free port that sends datagrams to a
// listener on this machine and receives its answers.
class UdpPeer {
  public:
    UdpPeer();
    int port() const { return m_port; }
    bool send(int toPort, const std::string& bytes) const;
    // The next datagram within `seconds`, or "(none)".
    std::string receive(double seconds = 2) const;

  private:
    SocketHandle m_socket;
    int m_port = 0;
};

// A port no one on this machine listens on right now (for a test to hand to both sides).
int freePort(bool udp);
