// velmora-pack: packs a game folder into a pack archive, lists an archive's entries, and
// appends an archive to a copy of an executable. See the "Tools" section of the README.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "pack_error.h"

namespace {

using velmora::ArchiveFormat;
using velmora::pack::PackError;

// Printed to stdout for -h or --help, and to stderr when no command is given.
constexpr const char* kUsage =
    "usage: velmora-pack pack [-format pf0|pf1|pf2|pf3] FOLDER OUT\n"
    "       velmora-pack list ARCHIVE\n"
    "       velmora-pack append [-format pf0|pf1|pf2|pf3] EXECUTABLE FOLDER|ARCHIVE OUT\n"
    "       velmora-pack -h | --help\n"
    "\n"
    "pack    packs every regular file under FOLDER into the archive OUT. Entry names are the\n"
    "        paths relative to FOLDER with \"\\\" between levels, in byte order, with the bytes\n"
    "        the names have on disk. The default format is pf3.\n"
    "list    prints \"<name> <offset> <size>\" for each entry in index order; the offset is the\n"
    "        entry's position in the archive file. Patch archives are not included.\n"
    "append  writes OUT, a copy of EXECUTABLE with an archive appended and its start position\n"
    "        in the last 4 bytes, so the engine finds it when run as OUT. Given a folder, packs\n"
    "        it (default pf3); given an archive, re-packs it (default: its own format).\n";

struct Arguments {
  // Set only when -format was given, so each command applies its own default: pf3 for pack, and
  // for append the source archive's own format.
  std::optional<ArchiveFormat> format;
  std::vector<std::string> positional;
};

ArchiveFormat parseFormat(const std::string& text) {
  for (ArchiveFormat format :
       {ArchiveFormat::Pf0, ArchiveFormat::Pf1, ArchiveFormat::Pf2, ArchiveFormat::Pf3}) {
    if (text == velmora::archiveSignature(format)) return format;
  }
  throw PackError("unknown format \"" + text + "\" (use pf0, pf1, pf2 or pf3)");
}

Arguments parseArguments(int argc, char** argv) {
  Arguments arguments;
  // Parsing starts at index 2 because argv[1] is the command. -format may appear anywhere among
  // the paths, and a later one replaces an earlier one.
  for (int i = 2; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "-format") {
      if (i + 1 >= argc) throw PackError("-format needs a value (pf0, pf1, pf2 or pf3)");
      // The pre-increment consumes the value, so the loop does not read it again as a path.
      arguments.format = parseFormat(argv[++i]);
    } else if (argument.size() > 1 && argument[0] == '-') {
      throw PackError("unknown option " + argument);
    } else {
      arguments.positional.push_back(argument);
    }
  }
  return arguments;
}

void expectCount(const Arguments& arguments, std::size_t count, const std::string& command) {
  if (arguments.positional.size() != count)
    throw PackError(command + " takes " + std::to_string(count) + " arguments, not " +
                    std::to_string(arguments.positional.size()) + " (see velmora-pack --help)");
}

int run(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  // Help is checked in every argument before the command is looked at, so "velmora-pack pack -h"
  // prints the usage and exits 0.
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "-h" || argument == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  // With no command at all, the usage goes to stderr and the exit code is 1.
  if (command.empty()) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  Arguments arguments = parseArguments(argc, argv);
  const std::vector<std::string>& paths = arguments.positional;
  if (command == "pack") {
    expectCount(arguments, 2, command);
    velmora::pack::packFolder(arguments.format.value_or(ArchiveFormat::Pf3), paths[0], paths[1]);
    return 0;
  }
  if (command == "list") {
    expectCount(arguments, 1, command);
    if (arguments.format) throw PackError("list reads the format from the archive; drop -format");
    // A damaged index still prints the entries that were read, and the exit code is then 1.
    return velmora::pack::listArchive(paths[0]) ? 0 : 1;
  }
  if (command == "append") {
    expectCount(arguments, 3, command);
    velmora::pack::appendArchive(paths[0], paths[1], paths[2], arguments.format);
    return 0;
  }
  throw PackError("unknown command \"" + command + "\" (use pack, list or append; see --help)");
}

}  // namespace

int main(int argc, char** argv) {
  // Every failure, whether a PackError or any other std::exception, ends as a single line on
  // stderr with exit code 1.
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velmora-pack: %s\n", error.what());
    return 1;
  }
}
