/*
 * Holds one OpenSSL client context that requires TLS 1.2 or later and verifies the peer. If the
 * default trust paths cannot be loaded, the context is freed, usable() is false and newSession()
 * returns null.
 */
#include "net/tls_context.h"

#include <arpa/inet.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace velmora {

namespace {

bool isNumericAddress(const std::string& host) {
  // Sixteen bytes hold an IPv6 address, the larger of the two forms.
  unsigned char buffer[16];
  return inet_pton(AF_INET, host.c_str(), buffer) == 1 ||
         inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

}  // namespace

CTlsContext::CTlsContext() {
  m_context = SSL_CTX_new(TLS_client_method());
  if (m_context == nullptr) return;
  SSL_CTX_set_min_proto_version(m_context, TLS1_2_VERSION);
  SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, nullptr);
  // The system's store, or SSL_CERT_FILE / SSL_CERT_DIR when the environment names them.
  if (SSL_CTX_set_default_verify_paths(m_context) != 1) {
    SSL_CTX_free(m_context);
    m_context = nullptr;
  }
}

CTlsContext::~CTlsContext() {
  if (m_context != nullptr) SSL_CTX_free(m_context);
}

SSL* CTlsContext::newSession(const std::string& host) const {
  if (m_context == nullptr) return nullptr;
  SSL* session = SSL_new(m_context);
  if (session == nullptr) return nullptr;
  bool ok = true;
  // An address literal is checked against the certificate's IP entries and sends no server name. A
  // host name is checked without partial wildcards and is also sent as the server name.
  if (isNumericAddress(host)) {
    ok = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(session), host.c_str()) == 1;
  } else {
    SSL_set_hostflags(session, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    ok = SSL_set1_host(session, host.c_str()) == 1 &&
         SSL_set_tlsext_host_name(session, host.c_str()) == 1;
  }
  if (!ok) {
    SSL_free(session);
    return nullptr;
  }
  return session;
}

}  // namespace velmora
