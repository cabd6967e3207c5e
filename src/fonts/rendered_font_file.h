// CRenderedFontFile: a file object over one entry of an .rft file. open(name, code) finds the
// code's entry through the file's index; from then on the object reads only inside that entry:
// reads stop at its end, positions are relative to its start, and a relative seek that would
// leave it is refused. The image loaders decode the entry through it like any game file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "files/file.h"

namespace velmora {

class CRenderedFontFile : public CFile {
 public:
  // `files` opens the .rft files (through the game's file layer). `unicodeFiles` remembers per
  // file name whether an "rft3" file holds UTF-16 codes; null asks the file every time.
  CRenderedFontFile(std::shared_ptr<CFileFactory> files, std::map<std::string, bool>* unicodeFiles);
  ~CRenderedFontFile() override;

  std::shared_ptr<CFile> clone(bool copyState) const override;
  // An entry is opened by file name and code; a name alone opens nothing.
  [[nodiscard]] bool open(const std::string& name) override;
  // Opens the entry of `code` in the .rft file `name`. True when the file cannot be opened, its
  // variant is unknown, no range holds the code, or the index pair points outside the file.
  [[nodiscard]] bool open(const std::string& name, std::uint32_t code);
  std::size_t read(void* buffer, std::size_t count) override;
  // Origin 0 from the entry's start, 2 from its end, 1 relative (refused, with -1, when it
  // would leave the entry).
  int seek(std::int64_t offset, int origin) override;
  // The position inside the entry; -1 when the underlying position lies outside it.
  std::int64_t tell() override;
  // The entry's length; -1 without an entry.
  std::int64_t size() override;
  int close() override;
  const std::string& name() const override { return m_fileName; }

  // "rft2": the glyph images are 32-bit colour.
  bool isColour() const { return m_colour; }
  // 0 ("rft0"), 1 ("rft1", "rft2") or 3 ("rft3") of the open file.
  std::int32_t variant() const { return m_variant; }
  bool hasEntry() const { return m_hasEntry; }

 private:
  // Opens `name` unless it is the file already open, and reads its signature.
  bool openRftFile(const std::string& name);
  // Reads the index pair of `code`; true when it is missing or reaches past the file's end.
  bool findEntry(std::uint32_t code, bool unicode, std::int64_t& offset, std::int64_t& length);
  // Whether the open "rft3" file's settings entry names the UTF-8 charset (cached per name).
  bool isUnicodeFile();

  std::shared_ptr<CFileFactory> m_files;
  std::map<std::string, bool>* m_unicodeFiles;
  std::shared_ptr<CFile> m_file;
  std::string m_fileName;
  std::int64_t m_fileSize = 0;
  std::int32_t m_variant = 0;
  bool m_colour = false;
  bool m_hasEntry = false;
  std::int64_t m_entryOffset = 0;
  std::int64_t m_entryLength = 0;
};

// Reads the whole open entry (at most `limit` bytes) from its start; empty when it is longer
// or cannot be read.
std::string readRenderedFontEntry(CRenderedFontFile& file, std::size_t limit);

}  // namespace velmora
