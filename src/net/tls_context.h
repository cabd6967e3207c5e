// CTlsContext: the OpenSSL client context every HTTPS connection is made from. It verifies the
// server's certificate chain against the system's trust store (or the file named by the
// environment variable SSL_CERT_FILE, as OpenSSL reads it) and the certificate's name against the
// host the URL names; a connection that fails either is refused.
#pragma once

#include <memory>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace velmora {

class CTlsContext {
 public:
  CTlsContext();
  ~CTlsContext();
  CTlsContext(const CTlsContext&) = delete;
  CTlsContext& operator=(const CTlsContext&) = delete;

  // False when OpenSSL could not build the context; no HTTPS connection can be made then.
  bool usable() const { return m_context != nullptr; }
  // A new client session for `host` (a name or a numeric address), with name checking and the
  // server name indication set. Null on failure.
  SSL* newSession(const std::string& host) const;

 private:
  SSL_CTX* m_context = nullptr;
};

}  // namespace velmora
