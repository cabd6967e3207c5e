#include <cinttypes>
#include <cstdio>

#include "archive_listing.h"
#include "commands.h"

namespace velmora::pack {

bool listArchive(const std::string& archive) {
  ArchiveListing listing = readArchiveListing(archive);
  for (const ListedEntry& entry : listing.entries) {
    // Names are raw bytes (Shift_JIS in older games), written as they are.
    std::fwrite(entry.name.data(), 1, entry.name.size(), stdout);
    std::printf(" %" PRIu64 " %" PRIu32 "\n", entry.offset, entry.size);
  }
  std::fflush(stdout);
  if (listing.damage.empty()) return true;
  std::fprintf(stderr, "velmora-pack: %s: damaged index: %s\n", archive.c_str(),
               listing.damage.c_str());
  return false;
}

}  // namespace velmora::pack
