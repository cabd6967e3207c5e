#include "app/boot.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "app/author_switches.h"
#include "app/command_line.h"
#include "app/configuration.h"
#include "app/game_directory.h"
#include "app/pack_path.h"
#include "app/platform/headless/headless_runner.h"
#include "app/platform/sdl/sdl_runner.h"
#include "app/platform/sdl/window_options.h"
#include "app/save_directory.h"
#include "app/session/run_options.h"
#include "app/startup_messages.h"
#include "base/dynamic_variables.h"
#include "base/file_name.h"
#include "files/archive_index.h"

namespace velmora {

namespace {

bool hasArgument(const StringMap& arguments, const char* key) {
  return arguments.count(key) != 0;
}

// Boot steps 7 and 8: the screen-saver switches, then the save directory. Returns true when the
// process ends here (a screen-saver preview or settings request).
bool screenSaverEndsRun(const CDynamicVariables& store, const StringMap& arguments) {
  if (!store.getBool("ini.ScreenSaver")) return false;
  if (hasArgument(arguments, "p") || hasArgument(arguments, "P")) return true;
  if (hasArgument(arguments, "s") || hasArgument(arguments, "S")) return false;
  showMessageBox("", store.getString("ini.ScreenSaverTitle"));
  return true;
}

// The directory the program was started in, before start-up leaves it for the game directory.
std::string currentDirectory() {
  std::string buffer(4096, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (std::size_t{1} << 20)) return "";
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

// Reads the headless switches and runs the game without a window. Returns the exit code.
int startHeadless(const StringMap& arguments, const std::string& startDirectory) {
  SRunOptions options;
  std::string error;
  if (parseRunOptions(arguments, startDirectory, options, error)) {
    std::fprintf(stderr, "velmora: %s\n", error.c_str());
    return 1;
  }
  return runHeadless(options, startDirectory);
}

// Reads the window switches and runs the game in a window. Returns the exit code.
int startWindowed(const StringMap& arguments, const std::string& startDirectory) {
  SWindowOptions options;
  std::string error;
  if (parseWindowOptions(arguments, startDirectory, options, error)) {
    std::fprintf(stderr, "velmora: %s\n", error.c_str());
    return 1;
  }
  return runWindowed(options, startDirectory);
}

// The boot sequence from the game directory on. Returns the exit code.
int startUp(CDynamicVariables& store, const StringMap& arguments) {
  // Paths a headless session names are relative to where the program was started.
  const std::string startDirectory = currentDirectory();
  const std::string executable = store.getString("ApplicationPath");
  std::string executableDirectory = CFileName(executable, '/').directory();
  if (executableDirectory.empty()) executableDirectory = "/";

  // Game files are opened relative to the current directory, so it becomes the game
  // directory; GameDataPath keeps it absolute for messages and save paths.
  const std::string gameDataPath =
      absolutePath(chooseGameDirectory(arguments, executableDirectory));
  if (::chdir(gameDataPath.c_str()) != 0) {
    std::fprintf(stderr, "velmora: cannot use %s as the game directory\n", gameDataPath.c_str());
    return 1;
  }
  store.setString("GameDataPath", gameDataPath);

  // The main pack archive: <executable>.pfs, root.pfs, or one appended to the executable.
  setPackPath(choosePackPath(gameDataPath, executable));

  // The file-layer switches need nothing more than the game directory and the pack path.
  if (auto cat = arguments.find("cat"); cat != arguments.end()) {
    return catGameFile(cat->second, stdout);
  }
  if (auto which = arguments.find("which"); which != arguments.end()) {
    return whichGameFile(which->second, gameDataPath, stdout);
  }

  // The configuration, the screen-saver switches and the save directory.
  loadConfiguration(store);
  if (screenSaverEndsRun(store, arguments)) return 0;
  resolveSaveDirectory(store);

  if (hasArgument(arguments, "print-config")) {
    const std::string dump = formatSettings(store);
    std::fwrite(dump.data(), 1, dump.size(), stdout);
    return 0;
  }

  // The input state, the engine and the frame loop without a window, on the virtual clock.
  if (wantsHeadless(arguments)) return startHeadless(arguments, startDirectory);

  // The same in a window.
  return startWindowed(arguments, startDirectory);
}

}  // namespace

int runProcess(int argc, char** argv) {
  CDynamicVariables& store = settings();

  // The command-line reader is applied to the arguments joined back into one command line,
  // quoted where needed, so each argument the shell passed stays one value; on POSIX only "-"
  // starts a switch, so absolute paths stay values.
  const StringMap arguments = parseCommandLine(joinArguments(argc, argv), SwitchPrefix::DashOnly);
  store.setStringMap("ApplicationArguments", arguments);

  // The executable's path, from which the game directory and the pack archive are found.
  store.setString("ApplicationPath", executablePath(argc > 0 ? argv[0] : nullptr));

  const int exitCode = startUp(store, arguments);

  // The settings store goes last; everything that read it is gone.
  CDynamicVariables::destroy();
  std::fflush(stdout);
  return exitCode;
}

}  // namespace velmora
