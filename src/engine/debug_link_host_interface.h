// IDebugLinkHost: what the engine asks of its development links, the debug server (an HTTP
// server a browser or tool asks for variables and the script position) and the process link (a
// shared-memory mailbox to a debugger process that receives the message output of debug mode 2).
// CNullDebugLinkHost stands in while no network subsystem is attached: no server listens, no
// link exists, and the text collected in debug mode 2 is dropped every frame.
//
// The shell destroys its hosts before the engine, so the engine cannot say goodbye through this
// interface: a host with a process link sends "EXIT" over it when it is destroyed.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

class IDebugLinkHost {
 public:
  virtual ~IDebugLinkHost() = default;

  // Boot: a debug server on `port` (1024 to 49151) replaces the previous one; it starts to
  // listen at its first poll.
  virtual void startServer(std::int32_t port) = 0;
  // A `debug` tag ran and debug mode is 2: the process link to the debugger is made unless one
  // exists.
  virtual void openProcessLink() = 0;
  // Once per frame. In debug mode 2 with a process link, `debugText` (the message output
  // collected since the last send) goes out as one message and is emptied, then the link is
  // polled; without a link the text stays to be sent once one exists. Then the debug server, if
  // any, is polled.
  virtual void poll(int debugMode, std::string& debugText) = 0;
};

class CNullDebugLinkHost final : public IDebugLinkHost {
 public:
  void startServer(std::int32_t /*port*/) override {}
  void openProcessLink() override {}
  // No link will ever send the text, so it does not pile up.
  void poll(int debugMode, std::string& debugText) override {
    if (debugMode == 2) debugText.clear();
  }
};

}  // namespace velmora
