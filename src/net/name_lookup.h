// CNameLookup: resolves a host name to socket addresses without blocking the frame. A numeric
// address is converted at once; a name is looked up by getaddrinfo on a worker thread of the
// lookup's own. The thread is joined by the destructor, so it never outlives the memory it
// writes; whoever must not wait for a slow lookup keeps the object until `finished()`.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora {

class CNameLookup {
 public:
  struct SAddress {
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = 0;
  };

  CNameLookup(std::string host, std::uint16_t port);
  ~CNameLookup();
  CNameLookup(const CNameLookup&) = delete;
  CNameLookup& operator=(const CNameLookup&) = delete;

  bool finished() const { return m_finished.load(std::memory_order_acquire); }
  // Valid once finished: the addresses in the order to try them (empty: the name is unknown),
  // and the getaddrinfo error code when it failed.
  const std::vector<SAddress>& addresses() const { return m_addresses; }
  int error() const { return m_error; }

 private:
  void run();

  std::string m_host;
  std::uint16_t m_port;
  std::vector<SAddress> m_addresses;
  int m_error = 0;
  std::atomic<bool> m_finished{false};
  std::thread m_thread;
};

}  // namespace velmora
