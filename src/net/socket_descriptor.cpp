/*
 * Wraps one owned socket descriptor, with -1 as the empty state. reset() closes it, and a move
 * hands it over by leaving -1 behind.
 */
#include "net/socket_descriptor.h"

#include <poll.h>
#include <unistd.h>

namespace velmora {

CSocketDescriptor& CSocketDescriptor::operator=(CSocketDescriptor&& other) noexcept {
  if (this != &other) {
    // The old descriptor is closed before the other's is taken, and the self check keeps a
    // self-move from closing its own descriptor.
    reset();
    m_fd = other.m_fd;
    other.m_fd = -1;
  }
  return *this;
}

bool CSocketDescriptor::create(int family) {
  reset();
  m_fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  return m_fd >= 0;
}

void CSocketDescriptor::reset() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

bool CSocketDescriptor::ready(short events) const {
  if (m_fd < 0) return false;
  pollfd entry{m_fd, events, 0};
  const int count = ::poll(&entry, 1, 0);
  // A zero timeout polls without waiting. An error or hang-up also counts as ready, so the
  // caller's next send or receive reports it.
  return count > 0 && (entry.revents & (events | POLLERR | POLLHUP)) != 0;
}

int CSocketDescriptor::pendingError() const {
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return -1;
  return error;
}

ssize_t CSocketDescriptor::send(const char* data, std::size_t size) const {
  return ::send(m_fd, data, size, MSG_NOSIGNAL);
}

ssize_t CSocketDescriptor::receive(char* data, std::size_t size) const {
  return ::recv(m_fd, data, size, 0);
}

}  // namespace velmora
