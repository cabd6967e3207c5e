// Writing an archive into an output file, streaming each entry's bytes from its source so that
// large game folders are never held in memory.
#pragma once

#include "entry_source.h"
#include "files/archive_writer.h"
#include "output_file.h"

namespace velmora::pack {

// Writes the archive of `entries` at the output's current position, which becomes the archive's
// base position ("pf1" to "pf3" offsets are file positions, so they count it in). Throws
// PackError when a name or the total size does not fit the format.
void writeArchive(OutputFile& out, ArchiveFormat format, const EntrySources& entries);

}  // namespace velmora::pack
