// CPackFile: opens a game file by name wherever it is served from (a loose file, the main pack
// archive with its patch archives, or an archive standing in for a subdirectory) and reads it
// like an ordinary file. Positions and sizes are always relative to the entry. CVelmoraPackFile
// is the class the engine instantiates; components that open many files get a factory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/file.h"
#include "files/memory.h"
#include "files/serializer.h"

namespace velmora {

class CPackFile : public CFile {
 public:
  // Where an entry's bytes are: the archive file (empty for a loose file), the position of the
  // first byte in that file and the length.
  class CHeader : public ISerializable {
   public:
    std::string archivePath;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;

    void save(CSerializer& serializer) const override;
    void load(CSerializer& serializer) override;
  };

  std::shared_ptr<CFile> clone(bool copyState) const override;
  [[nodiscard]] bool open(const std::string& name) override;
  std::size_t read(void* buffer, std::size_t count) override;
  int seek(std::int64_t offset, int origin) override;
  std::int64_t tell() override;
  std::int64_t size() override;
  int close() override;

  // The archive the current entry came from; empty for a loose file.
  virtual std::string archivePath() const { return m_header.archivePath; }
  // Mounts the archive and replaces `list` with its entry names; true when it cannot be mounted.
  virtual bool listEntries(const std::string& archivePath, std::vector<std::string>& list);
  // Reads an archive's index into the process-wide archive index (once per path). Unless
  // `asPatch`, the patch archives "<path>.000" to "<path>.999" are layered over it.
  [[nodiscard]] virtual bool mount(const std::string& archivePath, bool asPatch);
  virtual bool mountMain(const std::string& archivePath) { return mount(archivePath, false); }

  const CHeader& header() const { return m_header; }

 protected:
  // Gives `copy` this object's open stream, name and entry (the state clone(true) copies).
  void copyStateInto(CPackFile& copy) const;

 private:
  bool openEntry(const std::string& name, const CHeader& header);
  // Opens `name` from the entry table of the mounted archive `archivePath`; true when the
  // archive does not hold it or its file cannot be opened.
  bool openFromArchive(const std::string& archivePath, const std::string& name);
  // The subdirectory-archive steps of open: mounted archives first, then mounting.
  bool openFromSubdirectoryArchive(const std::string& name);
  // The position inside the entry, or -1 when the stream lies outside it or is closed.
  std::int64_t entryPosition();

  CHeader m_header;
  // The entry's extent in 64 bits: a loose file may be larger than the header's 32-bit size.
  std::int64_t m_entryOffset = 0;
  std::int64_t m_entrySize = 0;
};

class CVelmoraPackFile : public CPackFile {
 public:
  std::shared_ptr<CFile> clone(bool copyState) const override;
};

class CVelmoraPackFileFactory : public CFileFactory {
 public:
  std::shared_ptr<CFile> create() const override;
};

// Reads a whole game file through the pack file layer. False on success, true when the file
// cannot be opened or read.
[[nodiscard]] bool readGameFile(const std::string& name, CMemory& contents);

}  // namespace velmora
