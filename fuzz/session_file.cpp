// Fuzz target: the headless session file parser on raw bytes, then the parsed actions applied
// to a headless input state, so that no code or coordinate the parser accepts can index past
// the key table. The input is copied into a buffer of exactly its size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "app/session/session_file.h"
#include "app/session/session_input.h"
#include "input/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<char[]> text(new char[size ? size : 1]);
  if (size) std::memcpy(text.get(), data, size);
  const velmora::SSession session = velmora::parseSession(std::string_view(text.get(), size));

  velmora::CSessionInput source(800, 600);
  velmora::CInput input(source);
  std::uint32_t frame = 0;
  for (const velmora::SSessionAction& action : session.actions) {
    if (action.frame < frame || action.frame == 0) __builtin_trap();  // order broken
    if (action.frame != frame) {
      source.beginFrame();
      input.update(action.frame);
      frame = action.frame;
    }
    source.apply(action, input);
    input.gameX();
    input.pressed(action.code);
  }
  return 0;
}
