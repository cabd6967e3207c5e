// CPng: PNG pictures through libpng. Reading fills a surface in the format that matches the
// file's colour type (grey -> Gray8, colour -> Rgb32, anything with transparency -> Argb32) and
// keeps the file's text chunks; writing stores a surface as an unfiltered 8-bit PNG (the
// screenshots).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "graphics/image_loaders.h"

namespace velmora {

class CPng : public IImageLoader {
 public:
  using TextChunks = std::map<std::string, std::string>;

  void getExtensions(std::vector<std::string>& list) const override;
  // With a null surface only the header and the text chunks are read.
  bool load(ISurface* surface, CFile& file) override;

  // Encodes the surface into `output` (replacing its contents) with the given zlib level and
  // one uncompressed text chunk per entry of `textChunks`. True on failure.
  [[nodiscard]] bool save(ISurface& surface, std::vector<std::uint8_t>& output,
                          int compressionLevel, const TextChunks& textChunks);
  // The same, written to the disk file `path`.
  [[nodiscard]] bool saveToFile(ISurface& surface, const std::string& path, int compressionLevel,
                                const TextChunks& textChunks);

  // The text chunks (keyword -> text) of the last PNG read; emptied by every load.
  const TextChunks& getTextChunks() const { return m_textChunks; }

  // Off by default: the decoder streams from the file. On: the file is read into memory first.
  // Both give the same pixels.
  void setReadWholeFile(bool on) { m_readWholeFile = on; }
  bool getReadWholeFile() const { return m_readWholeFile; }

 private:
  TextChunks m_textChunks;
  bool m_readWholeFile = false;
};

}  // namespace velmora
