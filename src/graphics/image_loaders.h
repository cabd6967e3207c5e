// The image loader registry: IImageLoader is what every decoder implements, CImageLoaders picks
// the decoder for a game file by its extension and, failing that, by its content. Files are
// opened through the pack file factory, so images inside archives load like loose ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/file.h"
#include "graphics/surface.h"

namespace velmora {

class IImageLoader {
 public:
  virtual ~IImageLoader() = default;
  // Clears `list` and appends the extensions (without the dot) this loader claims. They are
  // compared byte for byte, so "png" and "PNG" are listed separately.
  virtual void getExtensions(std::vector<std::string>& list) const = 0;
  // Decodes the open file from its start into `surface`, calling create on it. True on failure.
  [[nodiscard]] virtual bool load(ISurface* surface, CFile& file) = 0;
};

class CImageLoaders : public IImageLoader {
 public:
  explicit CImageLoaders(std::shared_ptr<CFileFactory> fileFactory);

  // Every extension of every listed loader, in list order.
  void getExtensions(std::vector<std::string>& list) const override;
  // Tries every loader in list order on the already open file; the first success wins.
  bool load(ISurface* surface, CFile& file) override;

  // Appends a loader unless that same object is listed already. True when `loader` is null.
  bool addLoader(std::shared_ptr<IImageLoader> loader);
  // Adds the engine's loaders in their fixed order: PNG, JPEG, PSD.
  void addStandardLoaders();

  // Opens `fileName` through the file factory and decodes it: first by the loaders that claim
  // its extension, then by every loader, then as `fileName` + "." + each loader's extensions in
  // turn, so scripts may leave the extension out. True when nothing could load it.
  [[nodiscard]] bool loadFile(ISurface* surface, const std::string& fileName);

  const std::vector<std::shared_ptr<IImageLoader>>& loaders() const { return m_loaders; }

 private:
  // Rewinds the file and lets `loader` decode it.
  static bool tryLoader(IImageLoader& loader, ISurface* surface, CFile& file);

  std::shared_ptr<CFileFactory> m_fileFactory;
  std::vector<std::shared_ptr<IImageLoader>> m_loaders;
};

// The text after the last dot of the file name's last path component ("\" or "/" separate
// components); empty when that component has no dot. A dot in a folder name is no extension.
std::string imageFileExtension(const std::string& fileName);

// Reads everything from the file's current position to its end into `contents`, followed by
// `spareBytes` zero bytes that are not counted in `dataSize`. True when the file cannot be
// read or the memory cannot be had; a damaged size never turns into a huge read.
bool readRestOfImageFile(CFile& file, std::vector<std::uint8_t>& contents, std::size_t& dataSize,
                         std::size_t spareBytes = 0);

// True when width x height is a picture the decoders accept: each side from 1 to
// kMaxSurfaceSide. Decoders check this before they allocate anything for the picture.
constexpr bool isAcceptedImageSize(std::int64_t width, std::int64_t height) {
  return width >= 1 && height >= 1 && isAllowedSurfaceSize(width, height);
}

}  // namespace velmora
