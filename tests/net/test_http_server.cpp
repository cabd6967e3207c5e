#include "net/test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>

namespace velmora::testing {

namespace {

// Reads one request: headers, then as many body bytes as Content-Length says.
std::string readRequest(const std::function<int(char*, int)>& read) {
  std::string request;
  char buffer[4096];
  std::size_t expected = std::string::npos;
  // Reads until the header end is found and exactly that many body bytes are in, or until the peer
  // closes, errors or times out.
  while (expected == std::string::npos || request.size() < expected) {
    const int count = read(buffer, sizeof buffer);
    if (count <= 0) break;
    request.append(buffer, static_cast<std::size_t>(count));
    // Not HTTP (a TLS hello sent to a plain server): answered at once, as a real server would.
    if (!std::isupper(static_cast<unsigned char>(request[0]))) break;
    const std::size_t end = request.find("\r\n\r\n");
    if (expected == std::string::npos && end != std::string::npos) {
      std::size_t length = 0;
      const std::size_t field = request.find("Content-Length: ");
      // Only a Content-Length inside the header block counts; with the blank line at offset 100
      // and a length of 7, reading stops at 111 bytes.
      if (field != std::string::npos && field < end)
        length = std::stoul(request.substr(field + 16));
      expected = end + 4 + length;
    }
  }
  return request;
}

}  // namespace

std::string httpAnswer(int status, const std::string& body, const std::string& extraHeaders) {
  // The reason phrase is always "X"; `extraHeaders` must end in CRLF itself.
  return "HTTP/1.1 " + std::to_string(status) +
         " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n" +
         body;
}

CTestHttpServer::CTestHttpServer(Responder responder, const std::string& certificateFile,
                                 const std::string& keyFile)
    : m_responder(std::move(responder)) {
  if (!certificateFile.empty()) {
    m_tls = SSL_CTX_new(TLS_server_method());
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a constructor; a bad file is
    // reported and the server still starts.
    EXPECT_EQ(SSL_CTX_use_certificate_chain_file(m_tls, certificateFile.c_str()), 1);
    EXPECT_EQ(SSL_CTX_use_PrivateKey_file(m_tls, keyFile.c_str(), SSL_FILETYPE_PEM), 1);
  }
  m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The port stays 0 from the zeroed address, so the kernel picks one and getsockname reads it
  // back.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(::listen(m_listener, 8), 0);
  socklen_t length = sizeof address;
  ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
  m_port = ntohs(address.sin_port);
  m_thread = std::thread(&CTestHttpServer::run, this);
}

CTestHttpServer::~CTestHttpServer() {
  // run sees the flag within one 20 ms poll, and a kNoAnswer wait within 10 ms.
  m_stop = true;
  m_thread.join();
  ::close(m_listener);
  if (m_tls != nullptr) SSL_CTX_free(m_tls);
}

std::string CTestHttpServer::base(const std::string& host) const {
  return std::string(m_tls != nullptr ? "https://" : "http://") + host + ":" +
         std::to_string(m_port);
}

std::vector<std::string> CTestHttpServer::requests() {
  std::lock_guard lock(m_mutex);
  return m_requests;
}

void CTestHttpServer::run() {
  while (!m_stop) {
    pollfd entry{m_listener, POLLIN, 0};
    // A short poll instead of a blocking accept, so the loop can notice m_stop.
    if (::poll(&entry, 1, 20) <= 0) continue;
    const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // A client that goes silent must not hold the server for ever.
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    serve(fd);
    ::close(fd);
  }
}

void CTestHttpServer::serve(int fd) {
  SSL* session = nullptr;
  // Plain socket I/O by default; both lambdas are replaced after a successful TLS handshake.
  std::function<int(char*, int)> read = [fd](char* data, int size) {
    return static_cast<int>(::recv(fd, data, static_cast<std::size_t>(size), 0));
  };
  std::function<void(const std::string&)> write = [fd](const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      // MSG_NOSIGNAL makes a peer that already closed give an error return instead of SIGPIPE.
      const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (count <= 0) return;
      sent += static_cast<std::size_t>(count);
    }
  };
  if (m_tls != nullptr) {
    session = SSL_new(m_tls);
    SSL_set_fd(session, fd);
    // A failed handshake records no request, which is what lets tests check that a refused server
    // saw nothing.
    if (SSL_accept(session) != 1) {
      // The client refused the certificate, which is what some tests want.
      SSL_free(session);
      return;
    }
    read = [session](char* data, int size) { return SSL_read(session, data, size); };
    write = [session](const std::string& bytes) {
      std::size_t sent = 0;
      while (sent < bytes.size()) {
        const int count =
            SSL_write(session, bytes.data() + sent, static_cast<int>(bytes.size() - sent));
        if (count <= 0) return;
        sent += static_cast<std::size_t>(count);
      }
    };
  }
  const std::string request = readRequest(read);
  {
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
  }
  const std::string answer = m_responder(request);
  if (answer == kNoAnswer) {
    // Silent until the client gives up and closes, so the next connection is served.
    while (!m_stop) {
      pollfd entry{fd, POLLIN, 0};
      if (::poll(&entry, 1, 10) > 0) {
        char byte;
        // A peek of 0 or less means the client closed or failed; peeking leaves any bytes unread.
        if (::recv(fd, &byte, 1, MSG_PEEK) <= 0) break;
      }
    }
  } else {
    write(answer);
  }
  if (session != nullptr) {
    // Closes TLS before freeing the session; the caller closes the socket.
    SSL_shutdown(session);
    SSL_free(session);
  }
}

}  // namespace velmora::testing
