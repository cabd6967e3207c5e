// CHttpResponseParser: reads one HTTP/1.1 response from bytes handed over in pieces of any size
// (the status line, headers, and a body with a Content-Length or chunked). Every count it takes
// from the peer is bounded: a header line, the header count, the body and each chunk size have
// a limit, and going past one fails the response instead of growing memory without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace velmora {

class CHttpResponseParser {
 public:
  enum class EResult { NeedMore, Complete, Failed };
  // What is being read; the numbers are the body modes of the HTTP socket.
  enum EMode : int { kHeaders = 1, kLengthBody = 2, kChunkedBody = 3, kComplete = 4 };

  struct SLimits {
    std::size_t maxHeaderLine = 8 * 1024;
    std::size_t maxHeaderBytes = 64 * 1024;
    std::size_t maxHeaderCount = 100;
    std::uint64_t maxBody = 64ull * 1024 * 1024;
  };

  // Receives each piece of body bytes as it arrives; returning true fails the response (a
  // write error, say). Without a sink the body is collected in memory.
  using BodySink = std::function<bool(const char* data, std::size_t size)>;

  CHttpResponseParser() = default;
  explicit CHttpResponseParser(SLimits limits) : m_limits(limits) {}

  void setBodySink(BodySink sink) { m_sink = std::move(sink); }
  // A response to a HEAD request has no body, whatever its headers say. Not used by the tags,
  // but part of reading HTTP right.
  void setNoBody(bool noBody) { m_noBody = noBody; }

  // Hands over the next bytes. Bytes after a complete response are ignored.
  EResult feed(const char* data, std::size_t size);
  EResult feed(std::string_view bytes) { return feed(bytes.data(), bytes.size()); }

  EMode mode() const { return m_mode; }
  bool headersDone() const { return m_mode != kHeaders; }
  bool failed() const { return m_failed; }
  int status() const { return m_status; }
  // Lower-cased header name -> value; repeated headers are joined with ", ".
  const std::map<std::string, std::string>& headers() const { return m_headers; }
  // The value of a header by lower-cased name, "" when absent.
  std::string header(const std::string& name) const;
  const std::string& body() const { return m_body; }
  std::string takeBody() { return std::move(m_body); }

 private:
  EResult fail() {
    m_failed = true;
    return EResult::Failed;
  }
  // Takes the next line ended by CR LF from `data`, across feeds, into m_line; false while the
  // line is not complete yet. Fails when the line grows past `limit` or holds a lone CR or LF.
  bool takeLine(const char*& data, const char* end, std::size_t limit, bool& bad);
  bool headerLine(const std::string& line);
  bool startBody();
  bool deliver(const char* data, std::size_t size);
  EResult feedChunked(const char*& data, const char* end);

  SLimits m_limits;
  BodySink m_sink;
  bool m_noBody = false;

  EMode m_mode = kHeaders;
  bool m_failed = false;
  bool m_statusSeen = false;
  int m_status = 0;
  std::map<std::string, std::string> m_headers;
  std::string m_lastHeader;
  std::size_t m_headerBytes = 0;
  std::size_t m_headerCount = 0;
  std::string m_line;
  bool m_lineHasCr = false;

  std::uint64_t m_contentLength = 0;
  std::uint64_t m_received = 0;
  // Chunked bodies: the bytes left of the current chunk, and what is read next.
  enum class EChunkStep { Size, Data, DataEnd };
  EChunkStep m_chunkStep = EChunkStep::Size;
  std::uint64_t m_chunkRemaining = 0;

  std::string m_body;
};

}  // namespace velmora
