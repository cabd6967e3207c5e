// The engine's message output. Messages are formatted like printf, but every text argument is
// converted to UTF-8 on its own: the engine's message texts are UTF-8 while the script text
// they quote (file names, tag names, values) is Shift_JIS unless the game's scripts are UTF-8.
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/output_text.h"
#include "engine/velmora.h"
#include "script/character_length.h"

namespace velmora {

namespace {

// The size of the engine's message buffer: longer messages are cut.
constexpr std::size_t kMessageBufferSize = 10240;

bool isValidUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (lead >= 0x80) {
      if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
      else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
      else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
      else
        return false;
      if (i + length > text.size()) return false;
      for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// Shift_JIS (code page 932) to UTF-8. A byte sequence the code page does not define becomes
// "?" so that one bad character never hides the rest of a message.
std::string shiftJisToUtf8(const std::string& text) {
  iconv_t converter = ::iconv_open("UTF-8", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return text;
  std::string result;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length =
        characterLength(text.data() + i, text.data() + text.size(), kCharsetShiftJis);
    char input[4] = {};
    std::memcpy(input, text.data() + i, length);
    char output[16] = {};
    char* in = input;
    char* out = output;
    std::size_t inLeft = length;
    std::size_t outLeft = sizeof(output);
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
      result += '?';
    else
      result.append(output, static_cast<std::size_t>(out - output));
    i += length;
  }
  ::iconv_close(converter);
  return result;
}

std::string appendFormatted(const char* spec, ...) __attribute__((format(printf, 1, 2)));
std::string appendFormatted(const char* spec, ...) {
  va_list arguments;
  va_start(arguments, spec);
  va_list copy;
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, spec, copy);
  va_end(copy);
  std::string result;
  if (length > 0) {
    result.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(result.data(), result.size(), spec, arguments);
    result.resize(static_cast<std::size_t>(length));
  }
  va_end(arguments);
  return result;
}

// Cuts a UTF-8 text to at most `limit` bytes without splitting a character.
void cutUtf8(std::string& text, std::size_t limit) {
  if (text.size() <= limit) return;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
}

}  // namespace

std::string toOutputText(const std::string& text, int charset) {
  if (charset == kCharsetUtf8 || isValidUtf8(text)) return text;
  return shiftJisToUtf8(text);
}

// printf-style formatting in which each %s argument goes through toOutputText. The engine's
// format strings use only the common conversions; the walker hands each one, with its flags,
// width, precision and length, back to vsnprintf with an argument of the matching type.
std::string formatMessage(int charset, const char* format, va_list arguments) {
  std::string result;
  const char* at = format;
  while (*at != '\0') {
    if (*at != '%') {
      result += *at++;
      continue;
    }
    const char* specStart = at++;
    if (*at == '%') {
      result += '%';
      ++at;
      continue;
    }
    std::string spec = "%";
    int star[2] = {0, 0};
    int stars = 0;
    while (*at != '\0' && std::strchr("-+ #0", *at) != nullptr) spec += *at++;
    auto readNumber = [&] {
      if (*at == '*') {
        if (stars < 2) star[stars++] = va_arg(arguments, int);
        spec += '*';
        ++at;
        return;
      }
      while (*at >= '0' && *at <= '9') spec += *at++;
    };
    readNumber();
    if (*at == '.') {
      spec += *at++;
      readNumber();
    }
    std::string length;
    while (*at != '\0' && std::strchr("hlLqjzt", *at) != nullptr) length += *at++;
    if (*at == '\0') {
      result += specStart;
      break;
    }
    const char conversion = *at++;
    spec += length;
    spec += conversion;
    auto emit = [&](auto value) {
      if (stars == 2)
        result += appendFormatted(spec.c_str(), star[0], star[1], value);
      else if (stars == 1)
        result += appendFormatted(spec.c_str(), star[0], value);
      else
        result += appendFormatted(spec.c_str(), value);
    };
    // The formats are the engine's own (checked by the compiler at each call), so a mismatch
    // between a conversion and its argument cannot come from script data.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat"
    switch (conversion) {
      case 's': {
        const char* text = va_arg(arguments, const char*);
        emit(toOutputText(text != nullptr ? text : "(null)", charset).c_str());
        break;
      }
      case 'd':
      case 'i':
      case 'c':
        if (length == "l")
          emit(va_arg(arguments, long));
        else if (length == "ll" || length == "j" || length == "q")
          emit(va_arg(arguments, long long));
        else if (length == "z" || length == "t")
          emit(va_arg(arguments, long));
        else
          emit(va_arg(arguments, int));
        break;
      case 'u':
      case 'x':
      case 'X':
      case 'o':
        if (length == "l" || length == "z" || length == "t")
          emit(va_arg(arguments, unsigned long));
        else if (length == "ll" || length == "j" || length == "q")
          emit(va_arg(arguments, unsigned long long));
        else
          emit(va_arg(arguments, unsigned int));
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        emit(va_arg(arguments, double));
        break;
      case 'p':
        emit(va_arg(arguments, void*));
        break;
      default:
        result.append(specStart, static_cast<std::size_t>(at - specStart));
        break;
    }
#pragma GCC diagnostic pop
  }
  return result;
}

void CVelmora::logMessage(int level, const char* format, ...) {
  if (!messageShown(level)) return;
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatMessage(m_charset, format, arguments);
  va_end(arguments);
  cutUtf8(text, kMessageBufferSize - 1);

  std::string line(m_callStack.size() * 2, ' ');
  line += text;
  line += '\n';
  if (m_debugMode == 1)
    m_host->writeConsole(line);
  else if (m_debugMode == 2)
    m_debugText += line;
}

void CVelmora::logTagError(const CScriptBlock& block, const char* text, int level) {
  logTagError(block, {}, text, level);
}

void CVelmora::logTagError(const CScriptBlock& block, std::initializer_list<const char*> quotedKeys,
                           const char* text, int level) {
  if (!messageShown(level)) return;
  // Each piece of script text is converted on its own, as a %s argument of its own would be.
  // The result is UTF-8 (or a UTF-8 script's own bytes), which the output keeps as it is.
  std::string bracket = toOutputText(block.name, m_charset);
  for (const char* key : quotedKeys) {
    bracket += ' ';
    bracket += key;
    bracket += "=\"";
    bracket += toOutputText(block.get(key), m_charset);
    bracket += '"';
  }
  logMessage(level, "%s(%d): [%s] %s", m_caret.file.c_str(), block.line, bracket.c_str(), text);
}

void CVelmora::logBlockMessage(const CScriptBlock& block, const char* text, int level) {
  logMessage(level, "%s(%d): %s", m_caret.file.c_str(), block.line, text);
}

}  // namespace velmora
