// Where the bytes of one entry of an archive being written come from: a byte range of a disk
// file (a whole loose file when packing a folder, part of an older archive when re-packing).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace velmora::pack {

struct EntrySource {
  std::string diskPath;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// Entry name -> source. The map keeps the names in byte order, the order the archive index and
// the entries' bytes are written in.
using EntrySources = std::map<std::string, EntrySource>;

}  // namespace velmora::pack
