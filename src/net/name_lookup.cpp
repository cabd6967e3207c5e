/*
 * Resolves a host and port to stream socket addresses. The constructor first tries the host as a
 * numeric address and is finished at once when that works. Otherwise run() repeats the lookup on a
 * worker thread, and the release store of m_finished makes m_addresses and m_error visible to
 * whoever sees finished().
 */
#include "net/name_lookup.h"

#include <netdb.h>

#include <cstring>

namespace velmora {

namespace {

int lookUp(const std::string& host, std::uint16_t port, int flags,
           std::vector<CNameLookup::SAddress>& out) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags | AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  const int error = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (error != 0) return error;
  for (addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
    // An entry longer than sockaddr_storage is skipped, so the copy below stays inside SAddress.
    if (entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
    CNameLookup::SAddress address;
    std::memcpy(&address.address, entry->ai_addr, entry->ai_addrlen);
    address.length = entry->ai_addrlen;
    address.family = entry->ai_family;
    out.push_back(address);
  }
  freeaddrinfo(list);
  return 0;
}

}  // namespace

CNameLookup::CNameLookup(std::string host, std::uint16_t port)
    : m_host(std::move(host)), m_port(port) {
  // A numeric address needs no name service: converted here, no thread.
  if (lookUp(m_host, m_port, AI_NUMERICHOST, m_addresses) == 0) {
    m_finished.store(true, std::memory_order_release);
    return;
  }
  // The list is cleared so the worker starts from an empty one.
  m_addresses.clear();
  m_thread = std::thread(&CNameLookup::run, this);
}

CNameLookup::~CNameLookup() {
  if (m_thread.joinable()) m_thread.join();
}

void CNameLookup::run() {
  // The results are written before `m_finished` is released, and read only after it is seen.
  m_error = lookUp(m_host, m_port, 0, m_addresses);
  m_finished.store(true, std::memory_order_release);
}

}  // namespace velmora
