// A small HTTP server on 127.0.0.1 for the network tests: an ephemeral port, one thread that
// answers one connection at a time, plain or TLS. The test gives the bytes of each answer as a
// function of the request, so good, broken, huge and missing answers are all one line each.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace velmora::testing {

class CTestHttpServer {
 public:
  // The raw bytes to answer `request` (request line, headers and body) with. kNoAnswer keeps
  // the connection open without a byte until the server stops.
  using Responder = std::function<std::string(const std::string& request)>;
  static constexpr const char* kNoAnswer = "\x01no-answer";

  // With a certificate and key (PEM files), the server speaks TLS.
  explicit CTestHttpServer(Responder responder, const std::string& certificateFile = "",
                           const std::string& keyFile = "");
  ~CTestHttpServer();
  CTestHttpServer(const CTestHttpServer&) = delete;
  CTestHttpServer& operator=(const CTestHttpServer&) = delete;

  std::uint16_t port() const { return m_port; }
  // "http://127.0.0.1:port" or "https://…" with the given host.
  std::string base(const std::string& host = "127.0.0.1") const;
  // Every request received so far, whole.
  std::vector<std::string> requests();

 private:
  void run();
  void serve(int fd);

  Responder m_responder;
  SSL_CTX* m_tls = nullptr;
  int m_listener = -1;
  std::uint16_t m_port = 0;
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  std::vector<std::string> m_requests;
  std::thread m_thread;
};

// A complete answer with a Content-Length.
std::string httpAnswer(int status, const std::string& body, const std::string& extraHeaders = "");

}  // namespace velmora::testing
