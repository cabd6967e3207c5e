// The `file` tag: copies a game file to disk, deletes a disk file, or clears the archive caches.
#pragma once

namespace velmora {

class CTagTable;

void registerFileTags(CTagTable& tags);

}  // namespace velmora
