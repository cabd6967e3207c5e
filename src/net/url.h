// CUrl: a URL split into scheme, host, port, path, query and fragment, and the request target
// built from it. Parsing refuses what would let a script inject into the request line or the
// Host line: control bytes anywhere, an empty host, a port that is not 1-65535.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

class CUrl {
 public:
  // True when `text` is not a usable URL; the members are then unspecified.
  [[nodiscard]] bool parse(std::string_view text);

  // "http" or "https" (lower case), "" when the URL names no scheme (plain HTTP).
  const std::string& scheme() const { return m_scheme; }
  bool secure() const { return m_scheme == "https"; }
  const std::string& host() const { return m_host; }
  std::uint16_t port() const { return m_port; }
  // Whether the port was written in the URL and differs from the scheme's default.
  bool nonDefaultPort() const { return m_port != (secure() ? 443 : 80); }
  const std::string& path() const { return m_path; }
  const std::string& query() const { return m_query; }
  const std::string& fragment() const { return m_fragment; }

  // Path and query, starting with "/", spaces and bytes outside printable ASCII
  // percent-encoded.
  std::string target() const;
  // The value of the Host line: the host, with ":port" when the port is not the default one.
  std::string hostLine() const;

  // The URL a redirect's Location names, relative to this one: an absolute URL, a
  // scheme-relative "//host/...", an absolute path or a path relative to this one's directory.
  // True when the result is not a usable URL.
  [[nodiscard]] bool resolve(std::string_view location, CUrl& result) const;

 private:
  std::string m_scheme;
  std::string m_host;
  std::uint16_t m_port = 80;
  std::string m_path;
  std::string m_query;
  std::string m_fragment;
};

}  // namespace velmora
