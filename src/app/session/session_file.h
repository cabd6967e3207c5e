// The session file of a headless run: one action per line, "FRAME ACTION ARGS", applied at the
// start of that frame. Actions: move X Y, down CODE, up CODE, click X Y, key CODE,
// wheel up|down, shot PATH, vars PATH, text PATH, quit. Codes are virtual-key codes in decimal or
// 0x hex (or left, right, middle for the mouse buttons). Lines whose first non-blank byte is "#"
// are comments; blank lines are ignored. A bad line is reported and skipped; the rest still runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

enum class ESessionAction { Move, Down, Up, Click, Key, Wheel, Shot, Vars, Text, Quit };

struct SSessionAction {
  std::uint32_t frame = 0;  // 1 and up
  ESessionAction action = ESessionAction::Quit;
  int x = 0;         // move, click
  int y = 0;         // move, click
  int code = 0;      // down, up, key
  bool up = false;   // wheel
  std::string path;  // shot, vars, text: as written in the file
  int line = 0;      // 1-based line of the file, for messages
};

struct SSessionError {
  int line = 0;
  std::string message;
};

struct SSession {
  // In order of frame, and in file order within a frame.
  std::vector<SSessionAction> actions;
  std::vector<SSessionError> errors;
};

// The largest frame number a session may name.
inline constexpr std::uint32_t kMaxSessionFrame = 0x7FFFFFFF;

SSession parseSession(std::string_view text);

// Reads and parses a session file; each bad line is reported on standard error as
// "<file>:<line>: <message>". True when the file cannot be read.
[[nodiscard]] bool loadSessionFile(const std::string& path, SSession& session);

}  // namespace velmora
