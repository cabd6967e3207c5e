/*
 * Writes a complete archive at the output's current position. It first checks the start position
 * and each pf0 name against the format's limits, then builds the whole index head from the
 * entries' sizes, and then streams each entry's bytes in the same map order, reporting progress as
 * it goes.
 */
#include "archive_output.h"

#include <limits>
#include <stdexcept>

#include "pack_error.h"
#include "progress.h"

namespace velmora::pack {

void writeArchive(OutputFile& out, ArchiveFormat format, const EntrySources& entries) {
  // The base is handed to buildArchiveHead as a 32-bit value, so a larger position is refused
  // before the cast could truncate it.
  if (out.position() > std::numeric_limits<std::uint32_t>::max())
    throw PackError("the archive would start beyond 4 GiB, which its offsets cannot express");
  EntrySizes sizes;
  std::uint64_t totalBytes = 0;
  for (const auto& [name, source] : entries) {
    if (format == ArchiveFormat::Pf0 && name.size() > kPf0MaxNameLength)
      throw PackError("entry name longer than " + std::to_string(kPf0MaxNameLength) +
                      " bytes, which pf0 cannot store: " + name);
    sizes.emplace(name, source.size);
    totalBytes += source.size;
  }
  std::string head;
  try {
    head = buildArchiveHead(format, sizes, static_cast<std::uint32_t>(out.position()));
  } catch (const std::length_error& error) {
    throw PackError(std::string("the archive is too large for its 32-bit offsets and sizes (") +
                    error.what() + ")");
  }
  out.write(head);
  Progress progress(entries.size(), totalBytes);
  for (const auto& [name, source] : entries) {
    out.copyFrom(source);
    progress.entryWritten(source.size);
  }
  progress.finish();
}

}  // namespace velmora::pack
