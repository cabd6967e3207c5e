// CFile: a plain disk file opened for reading in byte mode, the base of every file object.
// Open operations follow the engine's convention: false on success, true on failure; a failed
// open is a result, never an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace velmora {

class CFile {
 public:
  CFile() = default;
  virtual ~CFile();

  // A new object of the same class. With copyState the copy shares this object's open stream
  // (and position) and name instead of reopening.
  virtual std::shared_ptr<CFile> clone(bool copyState) const;
  // Opens `name` (a disk path; "\" separators and a case-insensitive fallback apply on POSIX).
  [[nodiscard]] virtual bool open(const std::string& name);
  // Reads up to `count` bytes; returns how many were read (0 when closed).
  virtual std::size_t read(void* buffer, std::size_t count);
  // Origin 0 from the start, 1 from the current position, 2 from the end. 0 on success, -1
  // when closed.
  virtual int seek(std::int64_t offset, int origin);
  // The current position; -1 when closed.
  virtual std::int64_t tell();
  // The total length in bytes; the position is preserved. -1 when closed.
  virtual std::int64_t size();
  // -1 when not open.
  virtual int close();
  virtual const std::string& name() const { return m_name; }

  bool isOpen() const { return m_stream != nullptr; }

 protected:
  std::shared_ptr<std::FILE> m_stream;
  std::string m_name;
};

class CFileFactory {
 public:
  virtual ~CFileFactory() = default;
  virtual std::shared_ptr<CFile> create() const;
};

}  // namespace velmora
