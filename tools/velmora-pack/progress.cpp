/*
 * Decides once, from the job's totals, whether to print at all. It then counts files and bytes as
 * entries are written, printing on every 500th file and on each 128 MiB mark crossed, plus a
 * closing line from finish.
 */
#include "progress.h"

#include <cstdio>

namespace velmora::pack {

namespace {

// A job counts as long from this many files or bytes on; progress then appears every
// kFilesPerReport files and every kBytesPerReport bytes.
constexpr std::size_t kLongJobFiles = 1000;
constexpr std::uint64_t kLongJobBytes = std::uint64_t(256) << 20;
constexpr std::size_t kFilesPerReport = 500;
constexpr std::uint64_t kBytesPerReport = std::uint64_t(128) << 20;

constexpr std::uint64_t toMiB(std::uint64_t bytes) {
  return bytes >> 20;
}

}  // namespace

Progress::Progress(std::size_t totalFiles, std::uint64_t totalBytes)
    : m_shown(totalFiles >= kLongJobFiles || totalBytes >= kLongJobBytes),
      m_totalFiles(totalFiles),
      m_totalBytes(totalBytes),
      m_nextByteReport(kBytesPerReport) {}

void Progress::entryWritten(std::uint64_t bytes) {
  ++m_files;
  m_bytes += bytes;
  if (!m_shown) return;
  bool byteMark = m_bytes >= m_nextByteReport;
  // Moves the mark to the next multiple past the current total, so one large entry crossing
  // several marks prints once: at 300 MiB written the next mark is (2 + 1) × 128 = 384 MiB.
  if (byteMark) m_nextByteReport = (m_bytes / kBytesPerReport + 1) * kBytesPerReport;
  if (byteMark || m_files % kFilesPerReport == 0) report();
}

void Progress::finish() {
  // Skips the line when the file count is a multiple of 500, since entryWritten printed one then.
  if (m_shown && m_files % kFilesPerReport != 0) report();
}

void Progress::report() {
  std::fprintf(stderr, "velmora-pack: %zu of %zu files, %llu of %llu MiB\n", m_files, m_totalFiles,
               static_cast<unsigned long long>(toMiB(m_bytes)),
               static_cast<unsigned long long>(toMiB(m_totalBytes)));
}

}  // namespace velmora::pack
