/*
 * Writes output through a mkstemp temporary beside the target, counting appended bytes so callers
 * can record offsets and patch them later; commit then flushes, sets the mode, closes the file and
 * renames it over the target. Until commit clears the temporary name, the destructor closes the
 * stream and deletes the temporary.
 */
#include "output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "pack_error.h"

namespace velmora::pack {

namespace {

// One MiB, the size of copyFrom's read buffer, so an input never has to fit in memory at once.
constexpr std::size_t kCopyBlock = std::size_t(1) << 20;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

OutputFile::OutputFile(const std::string& target) : m_target(target) {
  // mkstemp fills in the six X's in place and creates the file with owner-only permissions, which
  // commit replaces with the requested mode.
  std::string pattern = target + ".XXXXXX";
  int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) throw PackError("cannot create " + target + ": " + std::strerror(errno));
  m_temporary = pattern;
  m_file = fdopen(descriptor, "wb");
  if (!m_file) {
    close(descriptor);
    fail("cannot write");
  }
}

OutputFile::~OutputFile() {
  if (m_file) std::fclose(m_file);
  if (!m_temporary.empty()) std::remove(m_temporary.c_str());
}

void OutputFile::write(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) fail("cannot write");
  m_position += bytes.size();
}

void OutputFile::copyFrom(const EntrySource& source) {
  std::unique_ptr<std::FILE, FileCloser> input(std::fopen(source.diskPath.c_str(), "rb"));
  if (!input) throw PackError("cannot open " + source.diskPath + ": " + std::strerror(errno));
  if (source.offset != 0 && fseeko(input.get(), static_cast<off_t>(source.offset), SEEK_SET) != 0)
    throw PackError("cannot read " + source.diskPath + ": " + std::strerror(errno));
  std::vector<char> block(kCopyBlock);
  std::uint64_t left = source.size;
  while (left > 0) {
    std::size_t want = left < block.size() ? static_cast<std::size_t>(left) : block.size();
    std::size_t got = std::fread(block.data(), 1, want, input.get());
    // A short read that ferror does not flag means the input ended before source.size bytes.
    if (got != want) {
      if (std::ferror(input.get()))
        throw PackError("cannot read " + source.diskPath + ": " + std::strerror(errno));
      throw PackError(source.diskPath + " became shorter while it was packed");
    }
    write(std::string_view(block.data(), got));
    left -= got;
  }
}

void OutputFile::overwriteAt(std::uint64_t position, std::string_view bytes) {
  // Seeks back to m_position after patching, so later writes keep appending at the end.
  if (fseeko(m_file, static_cast<off_t>(position), SEEK_SET) != 0 ||
      std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size() ||
      fseeko(m_file, static_cast<off_t>(m_position), SEEK_SET) != 0)
    fail("cannot write");
}

void OutputFile::commit(mode_t mode) {
  std::FILE* file = m_file;
  // Cleared first so the destructor never closes the stream a second time, whatever happens below.
  m_file = nullptr;
  bool written = std::fflush(file) == 0 && fchmod(fileno(file), mode) == 0;
  if (std::fclose(file) != 0) written = false;
  if (!written) fail("cannot write");
  // On failure m_temporary stays set, so the destructor deletes the temporary.
  if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) fail("cannot create");
  m_temporary.clear();
}

void OutputFile::fail(const std::string& what) {
  throw PackError(what + " " + m_target + ": " + std::strerror(errno));
}

mode_t defaultFileMode() {
  // umask can only be read by setting it; the tool is single-threaded, so setting it back at
  // once is safe.
  mode_t mask = umask(0);
  umask(mask);
  // For example, a umask of 022 gives 0644.
  return 0666 & ~mask;
}

}  // namespace velmora::pack
