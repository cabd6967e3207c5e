/*
 * Parses an HTTP/1.1 response that arrives in pieces of any size. feed reads header lines through
 * takeLine, which keeps a partial line and a trailing CR in members between calls, hands each line
 * to headerLine, and at the blank line lets startBody choose a body mode from the status and
 * headers. Body bytes then pass through deliver, either counted up to Content-Length or framed by
 * feedChunked, into the sink or m_body. Each line, the header total, the header count and the body
 * are bounded by m_limits, and once the response has failed or completed, later feeds return that
 * same result.
 */
#include "net/http_response_parser.h"

#include <algorithm>
#include <cctype>

namespace velmora {

namespace {

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string_view skipBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

std::string_view trimTrailingBlanks(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool validTokenByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte > 0x20 && byte < 0x7F && c != ':';
}

// Decimal digits only, at most 18 of them so the value cannot overflow.
bool parseDecimal(std::string_view text, std::uint64_t& value) {
  // Eighteen digits stay below 10^18, well inside a uint64.
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

// A chunk size line: hexadecimal digits, then optional extensions after ";" that are ignored.
bool parseChunkSize(std::string_view line, std::uint64_t& size) {
  const std::size_t extension = line.find(';');
  // Blanks before the extension are dropped; a leading blank fails the digit check.
  std::string_view digits = trimTrailingBlanks(line.substr(0, extension));
  if (digits.empty() || digits.size() > 15) return false;
  size = 0;
  for (char c : digits) {
    const auto byte = static_cast<unsigned char>(c);
    if (!std::isxdigit(byte)) return false;
    const int digit = std::isdigit(byte) ? c - '0' : std::tolower(byte) - 'a' + 10;
    size = size * 16 + static_cast<std::uint64_t>(digit);
  }
  return true;
}

}  // namespace

std::string CHttpResponseParser::header(const std::string& name) const {
  auto found = m_headers.find(name);
  return found == m_headers.end() ? std::string() : found->second;
}

// Appends bytes to m_line until CR LF and returns true then, with the CR LF dropped; returns false
// when the input runs out, with bad set for a bare LF, a CR not followed by LF, or a line longer
// than limit. A limit of 0 accepts only an empty line.
bool CHttpResponseParser::takeLine(const char*& data, const char* end, std::size_t limit,
                                   bool& bad) {
  bad = false;
  while (data < end) {
    const char c = *data++;
    // m_lineHasCr survives between feeds, so a CR at the end of one piece and an LF at the start
    // of the next still end the line.
    if (m_lineHasCr) {
      // Only LF may follow CR.
      if (c != '\n') {
        bad = true;
        return false;
      }
      m_lineHasCr = false;
      return true;
    }
    if (c == '\r') {
      m_lineHasCr = true;
      continue;
    }
    if (c == '\n') {
      bad = true;
      return false;
    }
    if (m_line.size() >= limit) {
      bad = true;
      return false;
    }
    m_line += c;
  }
  return false;
}

bool CHttpResponseParser::headerLine(const std::string& line) {
  if (!m_statusSeen) {
    m_statusSeen = true;
    // "HTTP/1.1 200 OK": the status is the three digits after the first space.
    if (line.compare(0, 5, "HTTP/") != 0) return false;
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) return false;
    // For HTTP/1.1 200 OK the first space is at 8 and the code is 200; HTTP/1.1 2000 fails the
    // check that follows.
    const std::string_view code = std::string_view(line).substr(space + 1, 3);
    std::uint64_t value = 0;
    if (code.size() != 3 || !parseDecimal(code, value) || value < 100) return false;
    if (line.size() > space + 4 && line[space + 4] != ' ') return false;
    m_status = static_cast<int>(value);
    return true;
  }
  // feed handles an empty line before calling here, so front() always has a character.
  if (line.front() == ' ' || line.front() == '\t') {
    // A continuation of the previous header's value.
    if (m_lastHeader.empty()) return false;
    std::string& value = m_headers[m_lastHeader];
    value += trimTrailingBlanks(skipBlanks(line));
    return true;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  const std::string_view name = std::string_view(line).substr(0, colon);
  if (!std::all_of(name.begin(), name.end(), validTokenByte)) return false;
  // The count includes the header that goes over, so maxHeaderCount headers pass and one more
  // fails.
  if (++m_headerCount > m_limits.maxHeaderCount) return false;
  // Names are stored in lower case, so header() lookups must use lower-case names.
  m_lastHeader = lowerCase(name);
  const std::string_view value =
      trimTrailingBlanks(skipBlanks(std::string_view(line).substr(colon + 1)));
  auto [entry, inserted] = m_headers.try_emplace(m_lastHeader, value);
  if (!inserted) {
    // Two lengths that differ make the body's end ambiguous, which is how one response is
    // smuggled inside another; refuse instead of choosing.
    if (m_lastHeader == "content-length") return entry->second == value;
    // Other repeated headers are joined with a comma and space, in arrival order.
    entry->second += ", ";
    entry->second += value;
  }
  return true;
}

bool CHttpResponseParser::startBody() {
  // 1xx, 204 and 304 responses never carry a body, and neither does a response with m_noBody set.
  const bool bodiless =
      m_noBody || (m_status >= 100 && m_status < 200) || m_status == 204 || m_status == 304;
  if (bodiless) {
    m_mode = kComplete;
    return true;
  }
  const std::string encoding = lowerCase(header("transfer-encoding"));
  if (!encoding.empty()) {
    // Transfer-Encoding wins over Content-Length, and only plain chunked is accepted.
    if (encoding != "chunked") return false;
    m_mode = kChunkedBody;
    return true;
  }
  auto length = m_headers.find("content-length");
  // A body with neither a length nor chunked framing is refused rather than read until the
  // connection closes.
  if (length == m_headers.end()) return false;
  if (!parseDecimal(length->second, m_contentLength)) return false;
  if (m_contentLength > m_limits.maxBody) return false;
  m_mode = m_contentLength == 0 ? kComplete : kLengthBody;
  return true;
}

bool CHttpResponseParser::deliver(const char* data, std::size_t size) {
  if (size == 0) return true;
  // m_received counts the whole body across all chunks, so maxBody bounds the total, not each
  // chunk.
  m_received += size;
  if (m_received > m_limits.maxBody) return false;
  // A sink that returns true stops the parse as a failure; without a sink the bytes collect in
  // m_body.
  if (m_sink) return !m_sink(data, size);
  m_body.append(data, size);
  return true;
}

CHttpResponseParser::EResult CHttpResponseParser::feedChunked(const char*& data, const char* end) {
  while (data < end) {
    bool bad = false;
    switch (m_chunkStep) {
      case EChunkStep::Size: {
        if (!takeLine(data, end, 256, bad)) return bad ? fail() : EResult::NeedMore;
        std::uint64_t size = 0;
        if (!parseChunkSize(m_line, size)) return fail();
        m_line.clear();
        if (size > m_limits.maxBody) return fail();
        if (size == 0) {
          // Trailers after the last chunk are not read: the response is complete here.
          m_mode = kComplete;
          return EResult::Complete;
        }
        m_chunkRemaining = size;
        m_chunkStep = EChunkStep::Data;
        break;
      }
      case EChunkStep::Data: {
        const auto available = static_cast<std::uint64_t>(end - data);
        // Takes what is here up to the end of the chunk; the rest waits for the next feed.
        const auto take = static_cast<std::size_t>(std::min(available, m_chunkRemaining));
        if (!deliver(data, take)) return fail();
        data += take;
        m_chunkRemaining -= take;
        if (m_chunkRemaining == 0) m_chunkStep = EChunkStep::DataEnd;
        break;
      }
      case EChunkStep::DataEnd:
        // The CR LF after the chunk data; anything else means the sizes are wrong.
        if (!takeLine(data, end, 0, bad)) return bad ? fail() : EResult::NeedMore;
        m_chunkStep = EChunkStep::Size;
        break;
    }
  }
  return EResult::NeedMore;
}

CHttpResponseParser::EResult CHttpResponseParser::feed(const char* data, std::size_t size) {
  if (m_failed) return EResult::Failed;
  if (m_mode == kComplete) return EResult::Complete;
  const char* end = data + size;
  while (m_mode == kHeaders) {
    const char* start = data;
    bool bad = false;
    const bool done = takeLine(data, end, m_limits.maxHeaderLine, bad);
    // Counts every byte consumed, CR LF included, toward maxHeaderBytes.
    m_headerBytes += static_cast<std::size_t>(data - start);
    if (bad || m_headerBytes > m_limits.maxHeaderBytes) return fail();
    if (!done) return EResult::NeedMore;
    // Takes the line out so m_line is empty for the next one; clear makes the moved-from string's
    // state certain.
    const std::string line = std::move(m_line);
    m_line.clear();
    if (line.empty()) {
      if (!m_statusSeen) return fail();
      if (!startBody()) return fail();
      break;
    }
    if (!headerLine(line)) return fail();
  }
  if (m_mode == kLengthBody) {
    const auto available = static_cast<std::uint64_t>(end - data);
    // Bytes past Content-Length are not read: with a length of 5 and 8 body bytes here, 5 are
    // taken, the mode turns complete and 3 are left.
    const auto take = static_cast<std::size_t>(std::min(available, m_contentLength - m_received));
    if (!deliver(data, take)) return fail();
    if (m_received == m_contentLength) m_mode = kComplete;
  } else if (m_mode == kChunkedBody) {
    return feedChunked(data, end);
  }
  return m_mode == kComplete ? EResult::Complete : EResult::NeedMore;
}

}  // namespace velmora
