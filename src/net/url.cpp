#include "net/url.h"

#include <cctype>

namespace velmora {

namespace {

bool hasControlByte(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool validHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  for (char c : host) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_')
      return false;
  }
  return true;
}

bool validIpv6Literal(std::string_view host) {
  if (host.empty() || host.size() > 45) return false;
  for (char c : host) {
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
  }
  return true;
}

// The port digits; false when empty, not all digits or outside 1-65535.
bool parsePort(std::string_view digits, std::uint16_t& port) {
  if (digits.empty() || digits.size() > 5) return false;
  std::uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value == 0 || value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

void appendEncoded(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
}

}  // namespace

bool CUrl::parse(std::string_view text) {
  *this = CUrl();
  // CR and LF would end the request line early and let the rest become headers of the
  // script's choosing; no other control byte belongs in a URL either.
  if (hasControlByte(text)) return true;

  std::string_view rest = text;
  const std::size_t schemeEnd = rest.find("://");
  if (schemeEnd != std::string_view::npos) {
    m_scheme = lowerCase(rest.substr(0, schemeEnd));
    rest.remove_prefix(schemeEnd + 3);
    // Only HTTP is spoken; an https URL is never sent in clear text, and any other scheme
    // fails rather than being sent as HTTP.
    if (m_scheme != "http" && m_scheme != "https") return true;
  }
  m_port = secure() ? 443 : 80;

  const std::size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  rest.remove_prefix(authorityEnd == std::string_view::npos ? rest.size() : authorityEnd);

  std::string_view portDigits;
  bool hasPort = false;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return true;
    const std::string_view literal = authority.substr(1, close - 1);
    if (!validIpv6Literal(literal)) return true;
    m_host = std::string(literal);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return true;
      hasPort = true;
      portDigits = after.substr(1);
    }
  } else {
    const std::size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
      hasPort = true;
      portDigits = authority.substr(colon + 1);
      authority = authority.substr(0, colon);
    }
    // User information ("user@host") is refused: it is not sent, and a URL that shows one
    // host and connects to another misleads whoever reads the script.
    if (!validHostName(authority)) return true;
    m_host = lowerCase(authority);
  }
  if (hasPort && !parsePort(portDigits, m_port)) return true;

  const std::size_t fragmentStart = rest.find('#');
  if (fragmentStart != std::string_view::npos) {
    m_fragment = std::string(rest.substr(fragmentStart));
    rest = rest.substr(0, fragmentStart);
  }
  const std::size_t queryStart = rest.find('?');
  if (queryStart != std::string_view::npos) {
    m_query = std::string(rest.substr(queryStart));
    rest = rest.substr(0, queryStart);
  }
  m_path = std::string(rest);
  return false;
}

std::string CUrl::target() const {
  std::string out;
  if (m_path.empty() || m_path.front() != '/') out += '/';
  appendEncoded(out, m_path);
  appendEncoded(out, m_query);
  return out;
}

std::string CUrl::hostLine() const {
  std::string line = m_host.find(':') != std::string::npos ? "[" + m_host + "]" : m_host;
  if (nonDefaultPort()) line += ":" + std::to_string(m_port);
  return line;
}

bool CUrl::resolve(std::string_view location, CUrl& result) const {
  if (location.find("://") != std::string_view::npos) return result.parse(location);
  const std::string scheme = m_scheme.empty() ? "http" : m_scheme;
  if (location.substr(0, 2) == "//") return result.parse(scheme + ":" + std::string(location));

  std::string authority = scheme + "://" + hostLine();
  if (!location.empty() && location.front() == '/')
    return result.parse(authority + std::string(location));

  // Relative to the directory of this URL's path; a bare query keeps the path.
  std::string base = m_path.empty() ? "/" : m_path;
  if (!location.empty() && location.front() == '?')
    return result.parse(authority + base + std::string(location));
  base = base.substr(0, base.rfind('/') + 1);
  if (base.empty() || base.front() != '/') base.insert(base.begin(), '/');
  return result.parse(authority + base + std::string(location));
}

}  // namespace velmora
