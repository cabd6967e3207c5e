// IHostServices: the operating-system services the engine asks for through its host — starting
// a program, the console, message boxes and native libraries. The engine libraries never call
// the operating system for these themselves, so a test or a headless run decides what happens.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace velmora {

// A native library loaded for `callnative`. It is unloaded when the object goes away.
class INativeLibrary {
 public:
  virtual ~INativeLibrary() = default;
  // The address of an exported symbol, or null.
  virtual void* symbol(const std::string& name) = 0;
};

class IHostServices {
 public:
  virtual ~IHostServices() = default;

  // Starts a program without a shell (arguments[0] is the program, looked up on the PATH) and
  // does not wait for it. True on failure.
  [[nodiscard]] virtual bool spawnProcess(const std::vector<std::string>& arguments) = 0;
  // Writes text to the console (standard output) as it is.
  virtual void writeConsole(const std::string& utf8Text) = 0;
  // Tells the player something that cannot wait for the window, on the error stream.
  virtual void writeError(const std::string& utf8Text) = 0;
  // Loads the library at `path`; null when it cannot be loaded.
  virtual std::unique_ptr<INativeLibrary> loadLibrary(const std::string& path) = 0;
};

// Services that do nothing: nothing is started, written or loaded.
class CNullHostServices : public IHostServices {
 public:
  [[nodiscard]] bool spawnProcess(const std::vector<std::string>& arguments) override;
  void writeConsole(const std::string& utf8Text) override;
  void writeError(const std::string& utf8Text) override;
  std::unique_ptr<INativeLibrary> loadLibrary(const std::string& path) override;
};

}  // namespace velmora
