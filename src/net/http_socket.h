// CHttpSocket: one HTTP request on a client socket, from the request text to the parsed
// response, following redirects of a GET (at most kMaxRedirects hops, relative locations
// resolved against the current URL). The body goes to memory or, when an output file is set, to
// that file: it is written under a temporary name beside it and takes the file's name only when
// the response is complete, so a cut transfer never leaves a truncated file in its place.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "net/client_socket.h"
#include "net/http_response_parser.h"
#include "net/url.h"

namespace velmora {

class CHttpSocket : public CClientSocket {
 public:
  static constexpr int kMaxRedirects = 10;
  // Error steps of the HTTP layer, after those of the socket.
  enum EHttpErrorStep : int {
    kErrorBadRequest = 20,
    kErrorBadResponse = 21,
    kErrorClosedEarly = 22,
    kErrorTooManyRedirects = 23,
    kErrorBadRedirect = 24,
    kErrorOutputFile = 25,
  };
  // How the request ended; the negative results are the codes scripts see.
  enum class EProgress {
    Pending,
    Complete,
    LookupOrSendFailed = -1,
    ConnectFailed = -2,
    ReceiveFailed = -3
  };

  CHttpSocket(const CTlsContext* tls, STimeouts timeouts, CHttpResponseParser::SLimits limits = {});
  ~CHttpSocket() override;

  std::map<std::string, std::string>& requestHeaders() { return m_requestHeaders; }
  void setOutputFile(const std::string& path) { m_outputFile = path; }

  // Starts the request. True, with the error step set, when it cannot be sent (a header with a
  // control byte).
  [[nodiscard]] bool get(const CUrl& url);
  [[nodiscard]] bool post(const CUrl& url, const std::string& body);
  // Advances the request; call once per frame until it is no longer Pending.
  EProgress pollResponse();

  bool isPost() const { return m_isPost; }
  int status() const { return m_parser.status(); }
  const CHttpResponseParser& response() const { return m_parser; }
  std::string takeBody() { return std::move(m_body); }
  const CUrl& url() const { return m_url; }
  int redirects() const { return m_redirects; }
  int httpErrorCode() const { return m_httpError != 0 ? m_httpError : errorCode(); }

 private:
  bool start(const CUrl& url, const std::string& body);
  void resetResponse();
  bool followsRedirect() const;
  EProgress redirect();
  EProgress failHttp(int step, EProgress result);
  bool writeOutput(const char* data, std::size_t size);
  void discardOutput();
  bool commitOutput();

  std::map<std::string, std::string> m_requestHeaders;
  std::string m_outputFile;
  std::FILE* m_output = nullptr;
  bool m_outputFailed = false;
  std::string m_body;
  bool m_isPost = false;
  CUrl m_url;
  CHttpResponseParser::SLimits m_limits;
  CHttpResponseParser m_parser;
  int m_redirects = 0;
  int m_httpError = 0;
};

}  // namespace velmora
