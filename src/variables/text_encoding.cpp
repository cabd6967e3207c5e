#include "variables/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace velmora {

namespace {

const char* iconvName(ETextEncoding encoding) {
  switch (encoding) {
    case ETextEncoding::ShiftJis:
      return "CP932";
    case ETextEncoding::EucJp:
      return "EUC-JP";
    case ETextEncoding::Jis:
      return "ISO-2022-JP";
    case ETextEncoding::Utf8:
      return "UTF-8";
    case ETextEncoding::Utf16Le:
      return "UTF-16LE";
  }
  return "UTF-8";
}

// One iconv conversion descriptor, closed when it goes out of scope.
class CIconv {
 public:
  CIconv(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
  ~CIconv() {
    if (valid()) iconv_close(m_handle);
  }
  CIconv(const CIconv&) = delete;
  CIconv& operator=(const CIconv&) = delete;

  bool valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }
  iconv_t handle() const { return m_handle; }

 private:
  iconv_t m_handle;
};

constexpr char32_t kReplacement = U'?';

// Decodes `text` into code points. An invalid byte becomes one replacement character and
// decoding resumes at the next byte; an incomplete sequence at the end becomes one as well.
std::u32string decode(const std::string& text, ETextEncoding from) {
  std::u32string codePoints;
  CIconv decoder("UTF-32LE", iconvName(from));
  if (!decoder.valid()) return codePoints;
  char* input = const_cast<char*>(text.data());
  std::size_t inputLeft = text.size();
  std::vector<char> buffer(4 * 256);
  while (inputLeft > 0) {
    char* output = buffer.data();
    std::size_t outputLeft = buffer.size();
    const std::size_t result = iconv(decoder.handle(), &input, &inputLeft, &output, &outputLeft);
    const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
    for (const char* unit = buffer.data(); unit + 4 <= output; unit += 4) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(unit);
      codePoints += static_cast<char32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                          (std::uint32_t(bytes[3]) << 24));
    }
    if (error == EILSEQ) {
      codePoints += kReplacement;
      ++input;
      --inputLeft;
    } else if (error == EINVAL) {
      codePoints += kReplacement;
      inputLeft = 0;
    } else if (error != 0 && error != E2BIG) {
      break;
    }
  }
  return codePoints;
}

// Appends what iconv wrote into `buffer` up to `end` to `text`.
void appendOutput(std::string& text, const std::vector<char>& buffer, const char* end) {
  text.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

// Encodes code points one at a time through one descriptor, so that a stateful encoding
// (ISO-2022-JP) keeps its shift state and a character the destination lacks can be replaced
// alone.
std::string encode(const std::u32string& codePoints, ETextEncoding to) {
  std::string text;
  CIconv encoder(iconvName(to), "UTF-32LE");
  if (!encoder.valid()) return text;
  // The longest output of one character: an escape sequence to switch sets and two bytes.
  std::vector<char> buffer(64);
  auto encodeOne = [&](char32_t codePoint) {
    unsigned char unit[4] = {
        static_cast<unsigned char>(codePoint & 0xFF),
        static_cast<unsigned char>((codePoint >> 8) & 0xFF),
        static_cast<unsigned char>((codePoint >> 16) & 0xFF),
        static_cast<unsigned char>((codePoint >> 24) & 0xFF),
    };
    char* input = reinterpret_cast<char*>(unit);
    std::size_t inputLeft = sizeof unit;
    char* output = buffer.data();
    std::size_t outputLeft = buffer.size();
    const std::size_t result = iconv(encoder.handle(), &input, &inputLeft, &output, &outputLeft);
    appendOutput(text, buffer, output);
    return result != static_cast<std::size_t>(-1);
  };
  for (char32_t codePoint : codePoints) {
    if (!encodeOne(codePoint)) encodeOne(kReplacement);
  }
  // Return a stateful encoding to its initial state (ISO-2022-JP ends in ASCII).
  char* output = buffer.data();
  std::size_t outputLeft = buffer.size();
  iconv(encoder.handle(), nullptr, nullptr, &output, &outputLeft);
  appendOutput(text, buffer, output);
  return text;
}

}  // namespace

std::optional<ETextEncoding> textEncodingByScriptName(const std::string& name) {
  if (name == "sjis") return ETextEncoding::ShiftJis;
  if (name == "euc") return ETextEncoding::EucJp;
  if (name == "jis") return ETextEncoding::Jis;
  if (name == "utf8") return ETextEncoding::Utf8;
  return std::nullopt;
}

std::string convertTextEncoding(const std::string& text, ETextEncoding from, ETextEncoding to) {
  return encode(decode(text, from), to);
}

}  // namespace velmora
