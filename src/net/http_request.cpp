/*
 * Builds the text of an HTTP/1.1 GET or POST request, validating every extra header first so a
 * script's value cannot add lines of its own.
 */
#include "net/http_request.h"

namespace velmora {

bool validHeaderName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // Only printable ASCII other than space and colon passes, so a name cannot split a line or end
    // early.
    if (byte <= 0x20 || byte >= 0x7F || c == ':') return false;
  }
  return true;
}

bool validHeaderValue(const std::string& value) {
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, so UTF-8 text is allowed; CR and LF are refused.
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) return false;
  }
  return true;
}

bool buildHttpRequest(bool post, const CUrl& url, const std::map<std::string, std::string>& headers,
                      const std::string& body, std::string& request) {
  for (const auto& [name, value] : headers) {
    // Every header is checked before any text is built, which leaves request unchanged on refusal.
    if (!validHeaderName(name) || !validHeaderValue(value)) return true;
  }
  std::string text = post ? "POST " : "GET ";
  text += url.target();
  text += " HTTP/1.1\r\nHost: ";
  text += url.hostLine();
  text += "\r\nUser-Agent: ";
  text += kHttpUserAgent;
  text += "\r\nConnection: Keep-Alive\r\nCache-Control: no-cache\r\n";
  if (post) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  for (const auto& [name, value] : headers) text += name + ": " + value + "\r\n";
  text += "\r\n";
  if (post) text += body;
  request = std::move(text);
  return false;
}

}  // namespace velmora
