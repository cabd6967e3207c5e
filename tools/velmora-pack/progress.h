// Progress lines on standard error for long packing jobs. Small jobs stay silent, so scripts and
// tests that pack a handful of files see no output at all.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora::pack {

class Progress {
 public:
  Progress(std::size_t totalFiles, std::uint64_t totalBytes);

  // Called after each entry's bytes are written.
  void entryWritten(std::uint64_t bytes);
  // Prints the closing line when progress was shown.
  void finish();

 private:
  void report();

  bool m_shown;
  std::size_t m_totalFiles;
  std::uint64_t m_totalBytes;
  std::size_t m_files = 0;
  std::uint64_t m_bytes = 0;
  std::uint64_t m_nextByteReport;
};

}  // namespace velmora::pack
