// The file a command writes. Bytes go to a temporary file beside the target, which replaces the
// target only when everything was written: a failed run leaves no half-written archive, and the
// output may even name one of the inputs.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "entry_source.h"

namespace velmora::pack {

class OutputFile {
 public:
  explicit OutputFile(const std::string& target);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view bytes);
  // Copies the source's byte range; throws PackError when the source is shorter than expected
  // (a file that shrank after it was measured).
  void copyFrom(const EntrySource& source);
  // Replaces bytes already written at `position`.
  void overwriteAt(std::uint64_t position, std::string_view bytes);
  std::uint64_t position() const { return m_position; }
  // Closes the file, gives it the permission bits `mode` and moves it to the target path.
  void commit(mode_t mode);

 private:
  [[noreturn]] void fail(const std::string& what);

  std::string m_target;
  std::string m_temporary;
  std::FILE* m_file = nullptr;
  std::uint64_t m_position = 0;
};

// The permission bits a newly created file gets (0666 less the process's umask).
mode_t defaultFileMode();

}  // namespace velmora::pack
