// IEngineHost: everything the engine asks of the window, the shell and the clock. The engine
// never reads the time or calls the operating system itself, so a headless runner and the
// tests can drive it completely; what needs the operating system goes through the host's
// services, which do nothing unless the shell hands real ones.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host_services.h"

namespace velmora {

class IEngineHost {
 public:
  virtual ~IEngineHost() = default;

  // The seed of the engine's random generator: the wall-clock seconds in a windowed run, a
  // fixed number in a headless one so that runs repeat.
  virtual std::uint32_t randomSeed() { return 5489; }
  // Wall-clock seconds since 1970-01-01 UTC for the var tag's date and unixtime; a headless run
  // answers with virtual time so that runs repeat.
  virtual std::int64_t unixTime() { return 0; }
  // True when no window exists: shell actions are only logged.
  virtual bool headless() const { return true; }
  virtual void setCaption(const std::string& /*utf8Title*/) {}
  virtual void toggleFullScreen() {}
  virtual void toggleMinimized() {}
  // The window's state for the var tag's fullscreen and minimize; a run without a window is
  // neither.
  virtual bool fullScreen() const { return false; }
  virtual bool minimized() const { return false; }
  // A modal message box; the headless runner writes it to standard error.
  virtual void messageBox(const std::string& /*utf8Caption*/, const std::string& /*utf8Text*/) {}
  // Opens an address already checked by the engine with the system's handler: `xdg-open`
  // started without a shell.
  virtual void openAddress(const std::string& address);
  // Loads a native library for `callnative`; null when it cannot be loaded.
  virtual std::unique_ptr<INativeLibrary> loadLibrary(const std::string& path);
  // The screen direction the device reports (0 where the window has no orientation).
  virtual std::int32_t screenDirection() { return 0; }
  // Writes one line of debug mode 1 output (UTF-8, with its newline).
  virtual void writeConsole(const std::string& utf8Line);
  // The operating-system services behind the calls above.
  virtual IHostServices& services() { return m_nullServices; }

 private:
  CNullHostServices m_nullServices;
};

}  // namespace velmora
