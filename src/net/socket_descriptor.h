// CSocketDescriptor: owns one POSIX socket descriptor, non-blocking and close-on-exec, and the
// few calls every socket of the engine makes on it. Client and server sockets build on it.
#pragma once

#include <sys/socket.h>

#include <sys/types.h>
#include <cstddef>

namespace velmora {

class CSocketDescriptor {
 public:
  CSocketDescriptor() = default;
  explicit CSocketDescriptor(int fd) : m_fd(fd) {}
  ~CSocketDescriptor() { reset(); }
  CSocketDescriptor(CSocketDescriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  CSocketDescriptor& operator=(CSocketDescriptor&& other) noexcept;
  CSocketDescriptor(const CSocketDescriptor&) = delete;
  CSocketDescriptor& operator=(const CSocketDescriptor&) = delete;

  // A new non-blocking stream socket of `family`; false on failure (errno says why).
  bool create(int family);
  void reset();
  bool valid() const { return m_fd >= 0; }
  int fd() const { return m_fd; }

  // Whether the descriptor is ready for `events` (POLLIN, POLLOUT) right now; never waits.
  bool ready(short events) const;
  // The pending error of the socket (SO_ERROR), 0 when none.
  int pendingError() const;
  // send with MSG_NOSIGNAL: a closed peer gives EPIPE instead of a signal.
  ssize_t send(const char* data, std::size_t size) const;
  ssize_t receive(char* data, std::size_t size) const;

 private:
  int m_fd = -1;
};

}  // namespace velmora
