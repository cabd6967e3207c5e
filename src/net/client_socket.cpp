/*
 * Drives one outgoing connection through the EState steps, one non-blocking poll at a time: open
 * starts a CNameLookup, Resolving waits for it, and startNextAddress tries its addresses in turn.
 * finishConnect reads the connect result and either marks the socket Connected or sets up a TLS
 * session over two memory BIOs, whose handshake advanceTls completes. Outgoing bytes go from
 * queueSend into m_pendingPlain, then straight or through SSL_write and drainTlsOutput into
 * m_rawOut, then out through sendRaw; incoming bytes take the reverse path through receiveRaw,
 * m_tlsIn and SSL_read. failWith records the failing step and closes, and Closed and Failed stay
 * put until the next open.
 */
#include "net/client_socket.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "net/tls_context.h"

namespace velmora {

namespace {

constexpr std::size_t kReadBufferSize = 16 * 1024;
// What one poll takes from the descriptor at most, so that a fast sender cannot hold the frame.
constexpr std::size_t kMaxReceivePerPoll = 4 * 1024 * 1024;

}  // namespace

CClientSocket::CClientSocket(const CTlsContext* tls, STimeouts timeouts)
    : m_tls(tls), m_timeouts(timeouts) {}

CClientSocket::~CClientSocket() {
  close();
}

void CClientSocket::open(const std::string& host, std::uint16_t port, bool secure) {
  close();
  m_host = host;
  m_port = port;
  m_secure = secure;
  m_errorCode = kErrorNone;
  m_systemError = 0;
  // The deadline starts here, so the connect time-out covers the lookup, the connect and the
  // handshake together.
  m_connectDeadline = now() + m_timeouts.connect;
  // A secure open without a usable TLS context fails at once, before any lookup starts.
  if (secure && (m_tls == nullptr || !m_tls->usable())) {
    failWith(kErrorTls, 0);
    return;
  }
  m_lookup = std::make_unique<CNameLookup>(host, port);
  m_nextAddress = 0;
  m_state = EState::Resolving;
}

void CClientSocket::close() {
  if (m_session != nullptr) {
    // Frees both memory buffers with it.
    SSL_free(m_session);
    m_session = nullptr;
    m_tlsIn = nullptr;
    m_tlsOut = nullptr;
  }
  m_socket.reset();
  m_pendingPlain.clear();
  m_rawOut.clear();
  // Failed stays Failed through close, so the failure and its codes can still be read back after
  // the socket is closed.
  if (m_state != EState::Failed) m_state = EState::NotConnected;
}

void CClientSocket::queueSend(std::string_view bytes) {
  m_pendingPlain.append(bytes);
}

std::unique_ptr<CNameLookup> CClientSocket::takeLookup() {
  // Leaves m_lookup null; ownership moves to the caller.
  return std::move(m_lookup);
}

// Returns Failed so poll can hand it back in a single statement.
CClientSocket::EState CClientSocket::failWith(int step, int systemError) {
  close();
  m_state = EState::Failed;
  m_errorCode = step;
  m_systemError = systemError;
  return m_state;
}

void CClientSocket::startNextAddress() {
  const auto& addresses = m_lookup->addresses();
  // Stays the result only when no address is left to try; each failed address overwrites it with
  // its own errno.
  int lastError = ECONNREFUSED;
  while (m_nextAddress < addresses.size()) {
    const CNameLookup::SAddress& address = addresses[m_nextAddress++];
    if (!m_socket.create(address.family)) {
      lastError = errno;
      continue;
    }
    // A non-blocking connect normally reports EINPROGRESS; both that and an immediate success go
    // to Connecting, where finishConnect reads the outcome once the descriptor turns writable.
    if (::connect(m_socket.fd(), reinterpret_cast<const sockaddr*>(&address.address),
                  address.length) == 0 ||
        errno == EINPROGRESS) {
      m_state = EState::Connecting;
      return;
    }
    // Keeps the latest failure: with two addresses refused in turn, the second errno is the one
    // reported.
    lastError = errno;
    m_socket.reset();
  }
  failWith(kErrorConnect, lastError);
}

void CClientSocket::finishConnect() {
  const int error = m_socket.pendingError();
  if (error != 0) {
    m_socket.reset();
    // Another address of the same name may answer (a server on IPv4 only, say).
    if (m_nextAddress < m_lookup->addresses().size()) {
      startNextAddress();
    } else {
      failWith(kErrorConnect, error);
    }
    return;
  }
  // Starts the idle clock from the moment the connection opens.
  m_lastActivity = now();
  if (!m_secure) {
    m_state = EState::Connected;
    return;
  }
  m_session = m_tls->newSession(m_host);
  m_tlsIn = BIO_new(BIO_s_mem());
  m_tlsOut = BIO_new(BIO_s_mem());
  if (m_session == nullptr || m_tlsIn == nullptr || m_tlsOut == nullptr) {
    // SSL_set_bio hands both BIOs to the session, so the SSL_free in close releases them; without
    // a session they are freed here instead.
    if (m_session == nullptr) {
      BIO_free(m_tlsIn);
      BIO_free(m_tlsOut);
      m_tlsIn = m_tlsOut = nullptr;
    } else {
      SSL_set_bio(m_session, m_tlsIn, m_tlsOut);
    }
    failWith(kErrorTls, 0);
    return;
  }
  SSL_set_bio(m_session, m_tlsIn, m_tlsOut);
  // The session takes the client side; the handshake itself runs in advanceTls.
  SSL_set_connect_state(m_session);
  m_state = EState::Handshaking;
}

// True when everything is sent or the descriptor would block; false on any other error, with errno
// left for the caller to report. A send of zero bytes counts as an error.
bool CClientSocket::sendRaw() {
  while (!m_rawOut.empty()) {
    const ssize_t sent = m_socket.send(m_rawOut.data(), m_rawOut.size());
    if (sent > 0) {
      m_rawOut.erase(0, static_cast<std::size_t>(sent));
      m_lastActivity = now();
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;
  }
  return true;
}

bool CClientSocket::receiveRaw(std::string& into, bool& peerClosed) {
  char buffer[kReadBufferSize];
  std::size_t total = 0;
  // Caps one poll at 4 MiB, which is up to 256 reads of the 16 KiB buffer.
  while (total < kMaxReceivePerPoll) {
    const ssize_t count = m_socket.receive(buffer, sizeof buffer);
    if (count > 0) {
      into.append(buffer, static_cast<std::size_t>(count));
      total += static_cast<std::size_t>(count);
      m_lastActivity = now();
      continue;
    }
    // Zero bytes means the peer closed its side; whatever was read before it is already in into.
    if (count == 0) {
      peerClosed = true;
      return true;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    return false;
  }
  return true;
}

void CClientSocket::drainTlsOutput() {
  char buffer[kReadBufferSize];
  int count = 0;
  // Moves all the ciphertext the session produced into m_rawOut for sendRaw.
  while ((count = BIO_read(m_tlsOut, buffer, sizeof buffer)) > 0)
    m_rawOut.append(buffer, static_cast<std::size_t>(count));
}

void CClientSocket::advanceTls(std::string& received, bool peerClosed) {
  // The OpenSSL error queue is emptied first, so SSL_get_error judges only the calls that follow.
  ERR_clear_error();
  if (m_state == EState::Handshaking) {
    const int result = SSL_connect(m_session);
    drainTlsOutput();
    if (result != 1) {
      const int error = SSL_get_error(m_session, result);
      // Wanting more data is normal mid-handshake, unless the peer has closed, in which case the
      // handshake can never finish.
      if ((error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) && !peerClosed) return;
      // A certificate that does not verify or does not name the host ends up here too: the
      // connection is refused, never continued without verification.
      const long verify = SSL_get_verify_result(m_session);
      failWith(kErrorTls, static_cast<int>(verify));
      return;
    }
    m_state = EState::Connected;
  }
  while (!m_pendingPlain.empty()) {
    // SSL_write takes an int, so a buffer over INT_MAX bytes is written in parts.
    const int size = static_cast<int>(std::min<std::size_t>(m_pendingPlain.size(), INT_MAX));
    const int written = SSL_write(m_session, m_pendingPlain.data(), size);
    if (written <= 0) {
      const int error = SSL_get_error(m_session, written);
      // Stops writing without failing; the rest stays queued for a later poll.
      if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) break;
      failWith(kErrorSend, 0);
      return;
    }
    m_pendingPlain.erase(0, static_cast<std::size_t>(written));
  }
  drainTlsOutput();
  char buffer[kReadBufferSize];
  for (;;) {
    const int count = SSL_read(m_session, buffer, sizeof buffer);
    if (count > 0) {
      received.append(buffer, static_cast<std::size_t>(count));
      continue;
    }
    const int error = SSL_get_error(m_session, count);
    // ZERO_RETURN is the peer's TLS close notice; after the socket has closed, any error just ends
    // the loop so poll can report Closed.
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE ||
        error == SSL_ERROR_ZERO_RETURN || peerClosed)
      break;
    failWith(kErrorReceive, 0);
    return;
  }
  // Reading can leave records to send, so they are collected once more.
  drainTlsOutput();
}

CClientSocket::EState CClientSocket::poll(std::string& received) {
  // A few rounds, so that steps that finish at once (a numeric address, a local connect) do
  // not each cost a frame.
  for (int round = 0; round < 3; ++round) {
    const EState before = m_state;
    switch (m_state) {
      case EState::NotConnected:
      case EState::Closed:
      case EState::Failed:
        return m_state;
      case EState::Resolving:
        // The lookup runs on its own; nothing changes until it reports finished.
        if (!m_lookup->finished()) break;
        if (m_lookup->addresses().empty()) return failWith(kErrorLookup, m_lookup->error());
        startNextAddress();
        break;
      case EState::Connecting:
        // Writable means the connect finished, with success or not.
        if (m_socket.ready(POLLOUT)) finishConnect();
        break;
      case EState::Handshaking:
      case EState::Connected: {
        if (m_secure) {
          advanceTls(received, false);
        } else {
          // Plain connections send the queued bytes as they are.
          m_rawOut += m_pendingPlain;
          m_pendingPlain.clear();
        }
        // advanceTls may have failed and closed the socket, so nothing is sent or read after that.
        if (m_state == EState::Failed) return m_state;
        if (!sendRaw()) return failWith(kErrorSend, errno);
        std::string raw;
        bool peerClosed = false;
        if (!receiveRaw(raw, peerClosed)) return failWith(kErrorReceive, errno);
        if (m_secure) {
          // Feeds the ciphertext to the session's input buffer for the next SSL_read.
          if (!raw.empty()) BIO_write(m_tlsIn, raw.data(), static_cast<int>(raw.size()));
          // With the peer gone, the empty input buffer then reads as end of stream instead of
          // asking for a retry.
          if (peerClosed) BIO_set_mem_eof_return(m_tlsIn, 0);
          advanceTls(received, peerClosed);
          if (m_state == EState::Failed) return m_state;
          // Sends whatever the second TLS pass produced within the same poll.
          if (!sendRaw()) return failWith(kErrorSend, errno);
        } else {
          received += raw;
        }
        // Closed is set only after the bytes received in this poll are handed over, so none are
        // lost.
        if (peerClosed) {
          close();
          m_state = EState::Closed;
          return m_state;
        }
        break;
      }
    }
    // Stops once a round changes nothing; a numeric address with a local connect can go from
    // Resolving to Connected in one poll.
    if (m_state == before) break;
  }

  // Time-outs are checked after the work, so a step that completed in this poll is not failed.
  const auto time = now();
  if ((m_state == EState::Resolving || m_state == EState::Connecting ||
       m_state == EState::Handshaking) &&
      time >= m_connectDeadline)
    return failWith(kErrorConnectTimeout, ETIMEDOUT);
  // sendRaw and receiveRaw move m_lastActivity; with the default 60000 ms, a connection with no
  // bytes either way for a minute fails as kErrorIdleTimeout.
  if (m_state == EState::Connected && time - m_lastActivity >= m_timeouts.idle)
    return failWith(kErrorIdleTimeout, ETIMEDOUT);
  return m_state;
}

}  // namespace velmora
