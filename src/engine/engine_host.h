// IEngineHost: everything the engine asks of the window, the shell and the clock. The engine
// never reads the time or calls the operating system itself, so a headless runner and the
// tests can drive it completely.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

class IEngineHost {
 public:
  virtual ~IEngineHost() = default;

  // The seed of the engine's random generator: the wall-clock seconds in a windowed run, a
  // fixed number in a headless one so that runs repeat.
  virtual std::uint32_t randomSeed() { return 5489; }
  // True when no window exists: shell actions are only logged.
  virtual bool headless() const { return true; }
  virtual void setCaption(const std::string& /*utf8Title*/) {}
  virtual void toggleFullScreen() {}
  virtual void toggleMinimized() {}
  // A modal message box; the headless runner writes it to standard error.
  virtual void messageBox(const std::string& /*utf8Caption*/, const std::string& /*utf8Text*/) {}
  // Opens an address already checked by the engine with the system's handler.
  virtual void openAddress(const std::string& /*address*/) {}
  // Writes one line of debug mode 1 output (UTF-8, with its newline).
  virtual void writeConsole(const std::string& utf8Line);
};

}  // namespace velmora
