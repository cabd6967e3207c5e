#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/disk_path.h"

namespace velmora {

namespace {

std::string errorText(int error) {
  return std::strerror(error);
}

// Creates every directory named by a prefix of `diskPath` that ends before a "/". An existing
// directory makes mkdir fail harmlessly; a real problem shows when the file cannot be created.
void createParentDirectories(const std::string& diskPath) {
  for (std::size_t at = diskPath.find('/'); at != std::string::npos;
       at = diskPath.find('/', at + 1)) {
    if (at == 0) continue;
    ::mkdir(diskPath.substr(0, at).c_str(), 0777);
  }
}

bool writeAll(int descriptor, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Makes the rename itself durable. A directory that cannot be opened or synced (some file
// systems refuse) does not make the write fail: the file is complete either way.
void syncDirectoryOf(const std::string& diskPath) {
  const std::size_t slash = diskPath.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : diskPath.substr(0, slash));
  const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

// The file a write goes to before it is renamed over the target.
std::string temporaryPathOf(const std::string& diskPath) {
  return diskPath + ".tmp";
}

}  // namespace

std::string saveFileDiskPath(const std::string& directory, const std::string& fileName) {
  const std::string name = toDiskSeparators(fileName);
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

CAtomicFile::~CAtomicFile() {
  discard();
}

void CAtomicFile::discard() {
  if (m_descriptor < 0) return;
  ::close(m_descriptor);
  m_descriptor = -1;
  ::unlink(m_temporaryPath.c_str());
}

bool CAtomicFile::open(const std::string& diskPath, std::string& reason) {
  discard();
  createParentDirectories(diskPath);
  m_diskPath = diskPath;
  m_temporaryPath = temporaryPathOf(diskPath);
  m_descriptor = ::open(m_temporaryPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (m_descriptor < 0) {
    reason = errorText(errno);
    return true;
  }
  return false;
}

bool CAtomicFile::write(const void* data, std::size_t size, std::string& reason) {
  if (m_descriptor < 0) {
    reason = errorText(EBADF);
    return true;
  }
  if (writeAll(m_descriptor, static_cast<const std::uint8_t*>(data), size)) return false;
  reason = errorText(errno);
  discard();
  return true;
}

bool CAtomicFile::commit(std::string& reason) {
  if (m_descriptor < 0) {
    reason = errorText(EBADF);
    return true;
  }
  bool failed = ::fsync(m_descriptor) != 0;
  int error = failed ? errno : 0;
  if (::close(m_descriptor) != 0 && !failed) {
    failed = true;
    error = errno;
  }
  m_descriptor = -1;
  if (!failed && ::rename(m_temporaryPath.c_str(), m_diskPath.c_str()) != 0) {
    failed = true;
    error = errno;
  }
  if (failed) {
    ::unlink(m_temporaryPath.c_str());
    reason = errorText(error);
    return true;
  }
  syncDirectoryOf(m_diskPath);
  return false;
}

bool writeFileAtomically(const std::string& diskPath, const CMemory& bytes, std::string& reason) {
  CAtomicFile file;
  return file.open(diskPath, reason) || file.write(bytes.data(), bytes.size(), reason) ||
         file.commit(reason);
}

bool CSavedFileWriter::write(const std::string& diskPath, const CMemory& bytes) {
  std::string reason;
  if (!writeFileAtomically(diskPath, bytes, reason)) return false;
  if (m_report && m_reportedPaths.insert(diskPath).second) {
    m_report("velmora: cannot write \"" + diskPath + "\": " + reason + "\n");
  }
  return true;
}

void removeStaleTemporaryFile(const std::string& diskPath) {
  ::unlink(temporaryPathOf(diskPath).c_str());
}

bool readWholeFile(const std::string& diskPath, CMemory& contents) {
  const int descriptor = ::open(diskPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return true;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return true;
  }
  // The size is only a first guess: the file is read until its end, however long it is now.
  std::string buffer;
  buffer.reserve(static_cast<std::size_t>(status.st_size));
  char chunk[65536];
  bool failed = false;
  for (;;) {
    const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
    if (count < 0) {
      if (errno == EINTR) continue;
      failed = true;
      break;
    }
    if (count == 0) break;
    buffer.append(chunk, static_cast<std::size_t>(count));
  }
  ::close(descriptor);
  if (failed) return true;
  contents = CMemory::copyOf(buffer.data(), buffer.size());
  return false;
}

}  // namespace velmora
