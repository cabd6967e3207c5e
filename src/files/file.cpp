#include "files/file.h"

#include <sys/stat.h>

#include "files/disk_path.h"

namespace velmora {

namespace {

int stdioOrigin(int origin) {
  switch (origin) {
    case 0:
      return SEEK_SET;
    case 1:
      return SEEK_CUR;
    case 2:
      return SEEK_END;
    default:
      return -1;
  }
}

}  // namespace

CFile::~CFile() = default;

std::shared_ptr<CFile> CFile::clone(bool copyState) const {
  auto copy = std::make_shared<CFile>();
  if (copyState) {
    copy->m_stream = m_stream;
    copy->m_name = m_name;
  }
  return copy;
}

bool CFile::open(const std::string& name) {
  close();
  std::FILE* raw = std::fopen(resolveDiskPath(name).c_str(), "rb");
  if (!raw) return true;
  // fopen accepts a directory on POSIX; a directory is never a game file or an archive (the
  // subdirectory lookup probes names such as "voice" that usually are directories).
  struct stat info;
  if (::fstat(::fileno(raw), &info) != 0 || S_ISDIR(info.st_mode)) {
    std::fclose(raw);
    return true;
  }
  m_stream = std::shared_ptr<std::FILE>(raw, [](std::FILE* file) { std::fclose(file); });
  m_name = name;
  return false;
}

std::size_t CFile::read(void* buffer, std::size_t count) {
  if (!m_stream || count == 0) return 0;
  return std::fread(buffer, 1, count, m_stream.get());
}

int CFile::seek(std::int64_t offset, int origin) {
  const int whence = stdioOrigin(origin);
  if (!m_stream || whence < 0) return -1;
  return ::fseeko(m_stream.get(), static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}

std::int64_t CFile::tell() {
  if (!m_stream) return -1;
  return ::ftello(m_stream.get());
}

std::int64_t CFile::size() {
  if (!m_stream) return -1;
  std::FILE* stream = m_stream.get();
  const off_t position = ::ftello(stream);
  if (position < 0 || ::fseeko(stream, 0, SEEK_END) != 0) return -1;
  const off_t end = ::ftello(stream);
  ::fseeko(stream, position, SEEK_SET);
  return end;
}

int CFile::close() {
  if (!m_stream) return -1;
  // Clones made with copyState share the stream; it is closed when the last of them lets go.
  m_stream.reset();
  m_name.clear();
  return 0;
}

std::shared_ptr<CFile> CFileFactory::create() const {
  return std::make_shared<CFile>();
}

}  // namespace velmora
