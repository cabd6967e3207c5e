/*
 * Builds a multipart/form-data body from parts queued by addField and addFile, each a
 * Content-Disposition header with its content. build() draws random boundaries until boundaryFree
 * holds, then bodyWith lays the parts out.
 */
#include "net/mime_multipart.h"

#include <random>

namespace velmora {

namespace {

// A field or file name goes inside a quoted header parameter: a quote, CR or LF would end it,
// so they are percent-encoded as browsers do.
std::string quotedParameter(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"')
      out += "%22";
    else if (c == '\r')
      out += "%0D";
    else if (c == '\n')
      out += "%0A";
    else
      out += c;
  }
  return out;
}

// Four 32-bit draws give 32 hex digits after the fixed prefix, lowest nibble of each draw first.
std::string randomBoundary() {
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string boundary = "----VelmoraFormBoundary";
  for (int i = 0; i < 4; ++i) {
    std::uint32_t bits = device();
    for (int j = 0; j < 8; ++j, bits >>= 4) boundary += kHex[bits & 15];
  }
  return boundary;
}

}  // namespace

void CMimeMultiPart::addField(const std::string& name, const std::string& value) {
  m_parts.push_back(
      {"Content-Disposition: form-data; name=\"" + quotedParameter(name) + "\"", value});
}

void CMimeMultiPart::addFile(const std::string& name, const std::string& fileName,
                             const std::string& content) {
  // Both slash kinds end a directory, so dir\x.txt and dir/x.txt both send x.txt.
  const std::size_t slash = fileName.find_last_of("/\\");
  const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  m_parts.push_back({"Content-Disposition: form-data; name=\"" + quotedParameter(name) +
                         "\"; filename=\"" + quotedParameter(base) + "\"",
                     content});
}

bool CMimeMultiPart::boundaryFree(const std::string& boundary) const {
  for (const SPart& part : m_parts) {
    if (part.header.find(boundary) != std::string::npos ||
        part.content.find(boundary) != std::string::npos)
      return false;
  }
  return true;
}

// One field a=1 with boundary B gives --B CRLF, the header, CRLF CRLF, 1, CRLF, then the closing
// --B-- CRLF.
std::string CMimeMultiPart::bodyWith(const std::string& boundary) const {
  std::string body;
  for (const SPart& part : m_parts) {
    body += "--" + boundary + "\r\n";
    body += part.header;
    body += "\r\n\r\n";
    body += part.content;
    body += "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  return body;
}

std::string CMimeMultiPart::build() {
  // A boundary is drawn again until no header or content contains it; with no parts the first draw
  // is kept.
  do {
    m_boundary = randomBoundary();
  } while (!boundaryFree(m_boundary));
  return bodyWith(m_boundary);
}

}  // namespace velmora
