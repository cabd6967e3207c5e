// velmora-script: the script author's view of what the engine's parser makes of a script.
//
//   velmora-script [-charset utf-8] dump FILE          print blocks, labels and warnings
//   velmora-script [-charset utf-8] compile IN OUT     write the compiled form of IN to OUT
//
// It runs in a game directory and opens scripts (and tag.ini) through the engine's file layer,
// so a script may sit in the game's pack archive. Without -charset utf-8 scripts are Shift_JIS.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/game_directory.h"
#include "app/pack_path.h"
#include "base/dynamic_variables.h"
#include "dump_format.h"
#include "files/archive_index.h"
#include "files/pack_file.h"
#include "script/character_length.h"
#include "script/compiled_script.h"
#include "script/script_charset.h"
#include "script/velmora_parser.h"

namespace velmora {
namespace {

int usage() {
  std::fprintf(stderr,
               "usage: velmora-script [-charset utf-8] dump FILE\n"
               "       velmora-script [-charset utf-8] compile IN OUT\n");
  return 1;
}

// The engine's process set-up as far as the file layer needs it: the current directory is the
// game directory, and the main pack archive is chosen the way the engine chooses it.
void setUpGameDirectory(const char* argv0) {
  char buffer[4096];
  const std::string gameDataPath = ::getcwd(buffer, sizeof buffer) ? buffer : ".";
  settings().setString("GameDataPath", gameDataPath);
  setPackPath(choosePackPath(gameDataPath, executablePath(argv0)));
}

// Loads a script the way the engine's loader does: the name as given, else with ".iet"; the
// bytes are followed by a zero byte so that a text always ends.
bool loadScript(const std::string& name, int charset, CParsedScript& script) {
  CMemory contents;
  if (readGameFile(name, contents) && readGameFile(name + ".iet", contents)) {
    std::fprintf(stderr, "velmora-script: cannot open %s\n", name.c_str());
    return true;
  }
  std::vector<std::uint8_t> buffer(contents.data(), contents.data() + contents.size());
  buffer.push_back(0);
  CVelmoraParser parser;
  parser.load(buffer.data(), buffer.size(), charset);
  script = parser.takeScript();
  return false;
}

bool writeDiskFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return true;
  const bool failed = std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size();
  return (std::fclose(file) != 0) || failed;
}

int run(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  int charset = kCharsetShiftJis;
  if (arguments.size() >= 2 && arguments[0] == "-charset") {
    charset = scriptCharsetOf(arguments[1]);
    arguments.erase(arguments.begin(), arguments.begin() + 2);
  }
  if (arguments.empty()) return usage();
  const std::string command = arguments[0];
  if (!((command == "dump" && arguments.size() == 2) ||
        (command == "compile" && arguments.size() == 3))) {
    return usage();
  }

  setUpGameDirectory(argv[0]);
  CParsedScript script;
  if (loadScript(arguments[1], charset, script)) return 1;

  if (command == "dump") {
    const std::string text = formatScriptDump(script);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  // Authors see the warnings of the script they compile, in the loader's form.
  for (const std::string& message : script.messages) {
    std::fprintf(stderr, "%s%s\n", arguments[1].c_str(), message.c_str());
  }
  if (writeDiskFile(arguments[2], writeCompiledScript(script))) {
    std::fprintf(stderr, "velmora-script: cannot write %s\n", arguments[2].c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  return velmora::run(argc, argv);
}
