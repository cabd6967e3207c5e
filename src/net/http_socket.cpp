/*
 * Runs one HTTP request over the client socket. start() builds the request text, resets the
 * response state and opens the connection with the request queued. pollResponse(), called each
 * frame, feeds received bytes to the parser, whose sink appends the body to m_body or writes it to
 * a temporary file. A followed redirect reopens the connection to the new URL, and a complete
 * response renames the temporary file into place.
 */
#include "net/http_socket.h"

#include <cstdio>

#include "net/http_request.h"

namespace velmora {

namespace {

// The name is derived again on every open, remove and rename, so m_outputFile must stay the same
// while m_output is open; "a/out.bin" becomes "a/out.bin.download".
std::string temporaryName(const std::string& path) {
  return path + ".download";
}

}  // namespace

CHttpSocket::CHttpSocket(const CTlsContext* tls, STimeouts timeouts,
                         CHttpResponseParser::SLimits limits)
    : CClientSocket(tls, timeouts), m_limits(limits), m_parser(limits) {}

CHttpSocket::~CHttpSocket() {
  discardOutput();
}

bool CHttpSocket::get(const CUrl& url) {
  m_isPost = false;
  m_redirects = 0;
  return start(url, std::string());
}

bool CHttpSocket::post(const CUrl& url, const std::string& body) {
  m_isPost = true;
  m_redirects = 0;
  return start(url, body);
}

// When the request cannot be built, this returns true before m_url, the response or the connection
// is touched.
bool CHttpSocket::start(const CUrl& url, const std::string& body) {
  std::string request;
  if (buildHttpRequest(m_isPost, url, m_requestHeaders, body, request)) {
    m_httpError = kErrorBadRequest;
    return true;
  }
  m_url = url;
  resetResponse();
  open(url.host(), url.port(), url.secure());
  queueSend(request);
  return false;
}

void CHttpSocket::resetResponse() {
  discardOutput();
  m_httpError = 0;
  m_outputFailed = false;
  m_body.clear();
  // A fresh parser drops the previous response's status, headers and body state, so the sink is
  // set again on the new parser.
  m_parser = CHttpResponseParser(m_limits);
  m_parser.setBodySink([this](const char* data, std::size_t size) {
    // The body of a redirect that is followed is not the answer: it is dropped.
    if (followsRedirect()) return false;
    if (m_outputFile.empty()) {
      m_body.append(data, size);
      return false;
    }
    // Returning true makes the parser fail the response; m_outputFailed lets pollResponse report
    // that as an output-file error instead of a bad response.
    if (!writeOutput(data, size)) return false;
    m_outputFailed = true;
    return true;
  });
}

bool CHttpSocket::writeOutput(const char* data, std::size_t size) {
  // The file is opened only when the first body bytes arrive, so a response without body bytes
  // never creates it.
  if (m_output == nullptr) {
    m_output = std::fopen(temporaryName(m_outputFile).c_str(), "wb");
    if (m_output == nullptr) return true;
  }
  return std::fwrite(data, 1, size, m_output) != size;
}

void CHttpSocket::discardOutput() {
  if (m_output == nullptr) return;
  std::fclose(m_output);
  m_output = nullptr;
  std::remove(temporaryName(m_outputFile).c_str());
}

bool CHttpSocket::commitOutput() {
  // No open file means the body went to memory or no body bytes came, so there is nothing to
  // rename. On a failed close or rename the temporary file is removed and true is returned.
  if (m_output == nullptr) return false;
  const bool closeFailed = std::fclose(m_output) != 0;
  m_output = nullptr;
  if (closeFailed || std::rename(temporaryName(m_outputFile).c_str(), m_outputFile.c_str())) {
    std::remove(temporaryName(m_outputFile).c_str());
    return true;
  }
  return false;
}

bool CHttpSocket::followsRedirect() const {
  // A POST is never redirected. A 301, 302, 303 or 307 status is followed only when the response
  // also has a Location header.
  if (m_isPost || !m_parser.headersDone()) return false;
  const int code = m_parser.status();
  return (code == 301 || code == 302 || code == 303 || code == 307) &&
         m_parser.headers().count("location") != 0;
}

CHttpSocket::EProgress CHttpSocket::failHttp(int step, EProgress result) {
  discardOutput();
  close();
  m_httpError = step;
  return result;
}

CHttpSocket::EProgress CHttpSocket::redirect() {
  // The count is checked before it is raised, so with kMaxRedirects at 10 the eleventh redirect
  // fails.
  if (m_redirects >= kMaxRedirects)
    return failHttp(kErrorTooManyRedirects, EProgress::ReceiveFailed);
  CUrl next;
  if (m_url.resolve(m_parser.header("location"), next))
    return failHttp(kErrorBadRedirect, EProgress::ReceiveFailed);
  ++m_redirects;
  close();
  std::string request;
  // The next hop is always a GET without a body.
  if (buildHttpRequest(false, next, m_requestHeaders, std::string(), request))
    return failHttp(kErrorBadRequest, EProgress::LookupOrSendFailed);
  m_url = next;
  resetResponse();
  open(next.host(), next.port(), next.secure());
  queueSend(request);
  return EProgress::Pending;
}

CHttpSocket::EProgress CHttpSocket::pollResponse() {
  std::string received;
  const EState state = poll(received);
  if (!received.empty()) {
    const auto result = m_parser.feed(received);
    if (result == CHttpResponseParser::EResult::Failed)
      return failHttp(m_outputFailed ? kErrorOutputFile : kErrorBadResponse,
                      EProgress::ReceiveFailed);
    // This is checked before Complete, so a redirect response that is already complete is followed
    // instead of returned.
    if (followsRedirect()) return redirect();
    if (result == CHttpResponseParser::EResult::Complete) {
      close();
      if (commitOutput()) return failHttp(kErrorOutputFile, EProgress::ReceiveFailed);
      return EProgress::Complete;
    }
  }
  // Bytes that arrived together with a close are fed first, so a response they complete wins over
  // the Closed state.
  switch (state) {
    case EState::Failed:
      discardOutput();
      switch (errorCode()) {
        case kErrorLookup:
        case kErrorTls:
        case kErrorSend:
          return EProgress::LookupOrSendFailed;
        case kErrorReceive:
        case kErrorIdleTimeout:
          return EProgress::ReceiveFailed;
        default:
          return EProgress::ConnectFailed;
      }
    case EState::Closed:
      // The peer closed before the response was complete.
      return failHttp(kErrorClosedEarly, EProgress::ReceiveFailed);
    case EState::NotConnected:
      return failHttp(kErrorClosedEarly, EProgress::ReceiveFailed);
    default:
      return EProgress::Pending;
  }
}

}  // namespace velmora
