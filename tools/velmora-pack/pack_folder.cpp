#include "archive_output.h"
#include "commands.h"
#include "folder_scan.h"

namespace velmora::pack {

void packFolder(ArchiveFormat format, const std::string& folder, const std::string& out) {
  // An earlier archive written into the folder itself must not end up inside the new one.
  EntrySources entries = scanFolder(folder, out);
  OutputFile file(out);
  writeArchive(file, format, entries);
  file.commit(defaultFileMode());
}

}  // namespace velmora::pack
