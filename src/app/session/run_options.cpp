/*
 * Turns the switch map of a session run into SRunOptions: each switch is looked up by name,
 * numbers pass through parseDecimal with their own range, and file names are made absolute with
 * resolveAgainst. parseRunOptions stops at the first bad switch, so fields set before it keep
 * their new values.
 */
#include "app/session/run_options.h"

#include <optional>

namespace velmora {

namespace {

// A decimal number without sign within [minimum, maximum].
std::optional<std::uint64_t> parseDecimal(const std::string& text, std::uint64_t minimum,
                                          std::uint64_t maximum) {
  // Nineteen digits stay below 2^64, so value * 10 + digit cannot overflow; signs, blanks and the
  // empty string are rejected, leading zeros accepted ("007" is 7).
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value < minimum || value > maximum) return std::nullopt;
  return value;
}

// Pointer into arguments, valid while the map is unchanged; null when the key is absent.
const std::string* find(const StringMap& arguments, const char* key) {
  auto found = arguments.find(key);
  return found == arguments.end() ? nullptr : &found->second;
}

// The largest presenter edge accepted; it bounds the memory the renderer allocates.
constexpr std::uint64_t kMaxEdge = 16384;

}  // namespace

bool wantsHeadless(const StringMap& arguments) {
  return arguments.count("headless") != 0;
}

std::string resolveAgainst(const std::string& directory, const std::string& path) {
  // Examples: ("/g", "s.txt") gives "/g/s.txt", ("/g/", "s.txt") the same, and an empty directory
  // leaves "s.txt" as it is.
  if (path.empty() || path[0] == '/') return path;
  if (directory.empty() || directory.back() == '/') return directory + path;
  return directory + "/" + path;
}

bool parseRunOptions(const StringMap& arguments, const std::string& startDirectory,
                     SRunOptions& options, std::string& error) {
  const std::string* frames = find(arguments, "frames");
  // frames is the one required switch; 0 frames is accepted.
  if (!frames) {
    error = "-headless needs -frames N";
    return true;
  }
  const auto frameCount = parseDecimal(*frames, 0, 0x7FFFFFFF);
  if (!frameCount) {
    error = "-frames takes a number from 0 to 2147483647";
    return true;
  }
  options.frames = static_cast<std::uint32_t>(*frameCount);

  if (const std::string* session = find(arguments, "session")) {
    if (session->empty()) {
      error = "-session takes a file name";
      return true;
    }
    options.sessionPath = resolveAgainst(startDirectory, *session);
  }

  if (const std::string* seed = find(arguments, "seed")) {
    const auto value = parseDecimal(*seed, 0, 0xFFFFFFFF);
    if (!value) {
      error = "-seed takes a number from 0 to 4294967295";
      return true;
    }
    options.seed = static_cast<std::uint32_t>(*value);
  }

  if (const std::string* size = find(arguments, "size")) {
    // Split at the first x: "640x480" gives 640 and 480, while "640x" or "640x480x2" fail because
    // one side does not parse.
    const std::size_t cross = size->find('x');
    const auto width = cross == std::string::npos
                           ? std::nullopt
                           : parseDecimal(size->substr(0, cross), 1, kMaxEdge);
    const auto height = cross == std::string::npos
                            ? std::nullopt
                            : parseDecimal(size->substr(cross + 1), 1, kMaxEdge);
    if (!width || !height) {
      error = "-size takes WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxEdge);
      return true;
    }
    options.width = static_cast<int>(*width);
    options.height = static_cast<int>(*height);
  }

  if (const std::string* audio = find(arguments, "audio-out")) {
    if (audio->empty()) {
      error = "-audio-out takes a file name";
      return true;
    }
    options.audioOutPath = resolveAgainst(startDirectory, *audio);
  }
  return false;
}

}  // namespace velmora
