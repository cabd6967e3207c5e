// CClientSocket: one outgoing TCP connection, plain or TLS, driven by polls that never block.
// Each poll advances whatever is due — the name lookup, the non-blocking connect, the TLS
// handshake, sending what is queued and receiving what has arrived — and hands the received
// bytes over. Time-outs bound every wait: one for the whole way to an open connection, and one
// for silence once it is open.
//
// TLS runs over memory buffers: OpenSSL encrypts into and decrypts from them and this class
// moves the bytes with send(MSG_NOSIGNAL) and recv, so a peer that goes away never raises
// SIGPIPE and the socket code is the same for both kinds of connection. The descriptor handling
// (socket_descriptor.h) is shared with servers.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "net/name_lookup.h"
#include "net/socket_descriptor.h"

typedef struct ssl_st SSL;
typedef struct bio_st BIO;

namespace velmora {

class CTlsContext;

class CClientSocket {
 public:
  enum class EState { NotConnected, Resolving, Connecting, Handshaking, Connected, Closed, Failed };
  // The step that failed, kept in errorCode.
  enum EErrorStep : int {
    kErrorNone = 0,
    kErrorLookup = 1,
    kErrorSocket = 2,
    kErrorConnect = 3,
    kErrorTls = 4,
    kErrorSend = 5,
    kErrorReceive = 6,
    kErrorConnectTimeout = 7,
    kErrorIdleTimeout = 8,
  };
  struct STimeouts {
    std::chrono::milliseconds connect{30000};
    std::chrono::milliseconds idle{60000};
  };

  // `tls` is needed only for secure connections and must outlive the socket.
  CClientSocket(const CTlsContext* tls, STimeouts timeouts);
  virtual ~CClientSocket();
  CClientSocket(const CClientSocket&) = delete;
  CClientSocket& operator=(const CClientSocket&) = delete;

  // Starts connecting to host:port, with TLS when `secure`. Closes any earlier connection.
  void open(const std::string& host, std::uint16_t port, bool secure);
  void close();
  // Queues bytes to send once the connection is open.
  void queueSend(std::string_view bytes);
  // Advances the connection and appends what arrived to `received`. A peer that closed its side
  // is reported as Closed once every byte before the close was handed over.
  EState poll(std::string& received);

  EState state() const { return m_state; }
  const std::string& host() const { return m_host; }
  std::uint16_t port() const { return m_port; }
  int errorCode() const { return m_errorCode; }
  int systemError() const { return m_systemError; }

  // The lookup in progress, handed over so a socket can be dropped without waiting for a slow
  // name service; null when there is none.
  std::unique_ptr<CNameLookup> takeLookup();

 private:
  EState failWith(int step, int systemError);
  void startNextAddress();
  void finishConnect();
  // Moves encrypted or plain bytes between the descriptor and the buffers.
  bool sendRaw();
  bool receiveRaw(std::string& into, bool& peerClosed);
  void advanceTls(std::string& received, bool peerClosed);
  void drainTlsOutput();
  std::chrono::steady_clock::time_point now() const { return std::chrono::steady_clock::now(); }

  const CTlsContext* m_tls;
  STimeouts m_timeouts;
  std::string m_host;
  std::uint16_t m_port = 0;
  bool m_secure = false;
  EState m_state = EState::NotConnected;
  int m_errorCode = kErrorNone;
  int m_systemError = 0;

  std::unique_ptr<CNameLookup> m_lookup;
  std::size_t m_nextAddress = 0;
  CSocketDescriptor m_socket;
  std::chrono::steady_clock::time_point m_connectDeadline;
  std::chrono::steady_clock::time_point m_lastActivity;

  // Plain bytes waiting to be sent (or encrypted), and bytes on their way to the descriptor.
  std::string m_pendingPlain;
  std::string m_rawOut;

  SSL* m_session = nullptr;
  BIO* m_tlsIn = nullptr;
  BIO* m_tlsOut = nullptr;
};

}  // namespace velmora
