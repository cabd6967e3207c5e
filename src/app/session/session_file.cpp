/*
 * Parses session scripts, one action per line as FRAME ACTION ARGS, into SSession. parseSession
 * splits the text into lines, skips blank and # lines, and hands each other line to parseLine,
 * which picks the action from its second word and checks its arguments with parseNumber,
 * parseKeyCode and parseCoordinates. A bad line is recorded in errors with its line number and
 * parsing goes on. The actions are then ordered by frame, keeping file order within a frame;
 * loadSessionFile reads the file and prints the errors.
 */
#include "app/session/session_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <optional>

namespace velmora {

namespace {

// Newline is not blank because lines are already split at it; \r makes CRLF files read like LF
// files.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Splits a line at blanks into words; stops after `limit` words, leaving the rest of the line
// (trimmed) as the last word so that paths may contain spaces.
std::vector<std::string_view> splitWords(std::string_view line, std::size_t limit) {
  std::vector<std::string_view> words;
  std::size_t position = 0;
  while (position < line.size()) {
    while (position < line.size() && isBlank(line[position])) ++position;
    if (position >= line.size()) break;
    // Limit 0 never matches, so the line splits fully. With limit 3, "12 shot my dir/a b.png "
    // gives "12", "shot" and "my dir/a b.png".
    if (words.size() + 1 == limit) {
      std::size_t end = line.size();
      while (end > position && isBlank(line[end - 1])) --end;
      words.push_back(line.substr(position, end - position));
      break;
    }
    const std::size_t start = position;
    while (position < line.size() && !isBlank(line[position])) ++position;
    words.push_back(line.substr(start, position - start));
  }
  return words;
}

// A decimal number with an optional sign, or (when `allowHex`) a 0x hexadecimal number, within
// [minimum, maximum].
std::optional<std::int64_t> parseNumber(std::string_view word, std::int64_t minimum,
                                        std::int64_t maximum, bool allowHex) {
  if (word.empty()) return std::nullopt;
  bool negative = false;
  std::size_t position = 0;
  if (word[0] == '-' || word[0] == '+') {
    negative = word[0] == '-';
    position = 1;
  }
  int base = 10;
  // Hex needs at least one digit after 0x and no minus sign: "0x1F" is 31, "+0x10" is 16, "-0x1"
  // fails, and "0x" alone fails as decimal at the x.
  if (allowHex && !negative && word.size() - position > 2 && word[position] == '0' &&
      (word[position + 1] == 'x' || word[position + 1] == 'X')) {
    base = 16;
    position += 2;
  }
  if (position >= word.size()) return std::nullopt;
  // Every accepted value fits in 32 bits, so stopping above that bound avoids any overflow.
  constexpr std::int64_t kCeiling = std::int64_t{1} << 40;
  std::int64_t value = 0;
  for (; position < word.size(); ++position) {
    const char c = word[position];
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    // Checked after each digit, so value never exceeds 2^40 * 16 + 15 and stays within int64.
    if (value > kCeiling) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < minimum || value > maximum) return std::nullopt;
  return value;
}

constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

// A key or button: a name for the mouse buttons or a virtual-key code 1-255. The wheel
// pseudo-keys are turned with `wheel`, not held.
std::optional<int> parseKeyCode(std::string_view word, std::string& error) {
  // Mouse buttons map to codes 0x01, 0x02 and 0x04; anything else must be a number in 1-255.
  if (word == "left") return 0x01;
  if (word == "right") return 0x02;
  if (word == "middle") return 0x04;
  const auto code = parseNumber(word, 1, 255, true);
  if (!code) {
    error = "key code must be 1-255 (decimal or 0x hex) or left, right, middle: \"" +
            std::string(word) + "\"";
    return std::nullopt;
  }
  // The error text names these two codes as the wheel pseudo-keys.
  if (*code == 0x88 || *code == 0x89) {
    error = "the wheel pseudo-keys are turned with \"wheel up\" or \"wheel down\"";
    return std::nullopt;
  }
  return static_cast<int>(*code);
}

bool parseCoordinates(const std::vector<std::string_view>& words, SSessionAction& action,
                      std::string& error) {
  // parseLine has already ensured words[1] exists; exactly two decimal coordinates must follow,
  // and negative values are allowed.
  if (words.size() != 4) {
    error = "\"" + std::string(words[1]) + "\" takes X and Y";
    return false;
  }
  const auto x = parseNumber(words[2], kIntMin, kIntMax, false);
  const auto y = parseNumber(words[3], kIntMin, kIntMax, false);
  if (!x || !y) {
    error = "coordinates must be decimal integers";
    return false;
  }
  action.x = static_cast<int>(*x);
  action.y = static_cast<int>(*y);
  return true;
}

// Parses one non-comment line. False with `error` set when the line is bad.
bool parseLine(std::string_view line, SSessionAction& action, std::string& error) {
  // Paths are the rest of the line, so at most three words: frame, action, path.
  std::vector<std::string_view> words = splitWords(line, 3);
  if (words.size() < 2) {
    error = "expected \"FRAME ACTION ARGS\"";
    return false;
  }
  // Frames start at 1 and are decimal only.
  const auto frame = parseNumber(words[0], 1, kMaxSessionFrame, false);
  if (!frame) {
    error = "frame must be a decimal number from 1 to " + std::to_string(kMaxSessionFrame) +
            ": \"" + std::string(words[0]) + "\"";
    return false;
  }
  action.frame = static_cast<std::uint32_t>(*frame);

  const std::string_view name = words[1];
  // These actions take the rest of the line as a path, spaces included.
  if (name == "shot" || name == "vars" || name == "text") {
    action.action = name == "shot"   ? ESessionAction::Shot
                    : name == "vars" ? ESessionAction::Vars
                                     : ESessionAction::Text;
    if (words.size() != 3) {
      error = "\"" + std::string(name) + "\" takes a path";
      return false;
    }
    action.path = std::string(words[2]);
    return true;
  }

  // Every other action takes plain words.
  words = splitWords(line, 0);
  if (name == "move" || name == "click") {
    action.action = name == "move" ? ESessionAction::Move : ESessionAction::Click;
    return parseCoordinates(words, action, error);
  }
  if (name == "down" || name == "up" || name == "key") {
    action.action = name == "down" ? ESessionAction::Down
                    : name == "up" ? ESessionAction::Up
                                   : ESessionAction::Key;
    if (words.size() != 3) {
      error = "\"" + std::string(name) + "\" takes one key code";
      return false;
    }
    const auto code = parseKeyCode(words[2], error);
    if (!code) return false;
    action.code = *code;
    return true;
  }
  if (name == "wheel") {
    action.action = ESessionAction::Wheel;
    if (words.size() != 3 || (words[2] != "up" && words[2] != "down")) {
      error = "\"wheel\" takes up or down";
      return false;
    }
    action.up = words[2] == "up";
    return true;
  }
  // A trailing comment is not stripped: "9 quit # done" fails as having arguments.
  if (name == "quit") {
    action.action = ESessionAction::Quit;
    if (words.size() != 2) {
      error = "\"quit\" takes no arguments";
      return false;
    }
    return true;
  }
  error = "unknown action \"" + std::string(name) + "\"";
  return false;
}

}  // namespace

SSession parseSession(std::string_view text) {
  SSession session;
  std::size_t position = 0;
  int lineNumber = 0;
  while (position < text.size()) {
    std::size_t end = text.find('\n', position);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(position, end - position);
    // May step one past the end after the last line; the loop test then ends, so a final newline
    // adds no empty line.
    position = end + 1;
    ++lineNumber;

    std::size_t first = 0;
    while (first < line.size() && isBlank(line[first])) ++first;
    // Blank and comment lines still advance lineNumber, so errors name the file's own line.
    if (first == line.size() || line[first] == '#') continue;

    SSessionAction action;
    action.line = lineNumber;
    std::string error;
    if (parseLine(line, action, error)) {
      session.actions.push_back(std::move(action));
    } else {
      session.errors.push_back({lineNumber, std::move(error)});
    }
  }
  // stable_sort keeps actions of the same frame in file order.
  std::stable_sort(
      session.actions.begin(), session.actions.end(),
      [](const SSessionAction& a, const SSessionAction& b) { return a.frame < b.frame; });
  return session;
}

bool loadSessionFile(const std::string& path, SSession& session) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // True on failure: the file cannot be opened or a read fails; parse errors do not fail the load.
  if (!file) return true;
  std::string text;
  char buffer[65536];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return true;

  session = parseSession(text);
  for (const SSessionError& error : session.errors) {
    // Each error prints as path:line: message.
    std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), error.line, error.message.c_str());
  }
  return false;
}

}  // namespace velmora
