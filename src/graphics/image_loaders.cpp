/*
 * Keeps an ordered, duplicate-free list of picture loaders and finds one that reads a given file;
 * false means success throughout and true means nothing was loaded. loadFile tries three passes:
 * loaders whose extensions match the name, then every loader on the same file by content, then
 * every loader on the name with each of its extensions appended. Each attempt rewinds the file
 * before the loader reads it.
 */
#include "graphics/image_loaders.h"

#include <algorithm>
#include <new>
#include <utility>

#include "graphics/jpg.h"
#include "graphics/png.h"
#include "graphics/psd_loader.h"

namespace velmora {

CImageLoaders::CImageLoaders(std::shared_ptr<CFileFactory> fileFactory)
    : m_fileFactory(std::move(fileFactory)) {}

void CImageLoaders::getExtensions(std::vector<std::string>& list) const {
  list.clear();
  std::vector<std::string> extensions;
  for (const auto& loader : m_loaders) {
    loader->getExtensions(extensions);
    list.insert(list.end(), extensions.begin(), extensions.end());
  }
}

bool CImageLoaders::tryLoader(IImageLoader& loader, ISurface* surface, CFile& file) {
  // Rewinding keeps a loader that read part of the file before refusing it from shifting the next
  // one; a failed seek counts as not loaded.
  if (file.seek(0, 0) != 0) return true;
  return loader.load(surface, file);
}

bool CImageLoaders::load(ISurface* surface, CFile& file) {
  for (const auto& loader : m_loaders) {
    if (!tryLoader(*loader, surface, file)) return false;
  }
  return true;
}

bool CImageLoaders::addLoader(std::shared_ptr<IImageLoader> loader) {
  if (!loader) return true;
  // A loader already listed, compared by pointer, is not added twice, yet the call still returns
  // false; only null returns true.
  if (std::find(m_loaders.begin(), m_loaders.end(), loader) == m_loaders.end()) {
    m_loaders.push_back(std::move(loader));
  }
  return false;
}

void CImageLoaders::addStandardLoaders() {
  addLoader(std::make_shared<CPng>());
  addLoader(std::make_shared<CJpg>());
  addLoader(std::make_shared<CPsdLoader>());
}

bool CImageLoaders::loadFile(ISurface* surface, const std::string& fileName) {
  // Without a factory no file can be opened.
  if (!m_fileFactory) return true;
  std::vector<std::string> extensions;
  {
    // The file lives only in this block, so it is released before the later pass opens other
    // names.
    std::shared_ptr<CFile> file = m_fileFactory->create();
    // open returns false when the file was opened.
    if (file && !file->open(fileName)) {
      const std::string extension = imageFileExtension(fileName);
      // A name without an extension skips straight to trying every loader.
      if (!extension.empty()) {
        for (const auto& loader : m_loaders) {
          loader->getExtensions(extensions);
          if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) {
            continue;
          }
          if (!tryLoader(*loader, surface, *file)) return false;
        }
      }
      // Every loader checks the file's signature, so a picture whose extension is wrong or
      // unknown (a PNG named .Png or .jpg) is still found by its content.
      if (!load(surface, *file)) return false;
    }
  }
  // For a name "title" and a loader listing "png", this opens "title.png" and lets only that
  // loader read it.
  for (const auto& loader : m_loaders) {
    loader->getExtensions(extensions);
    for (const std::string& extension : extensions) {
      std::shared_ptr<CFile> file = m_fileFactory->create();
      if (!file || file->open(fileName + "." + extension)) continue;
      if (!tryLoader(*loader, surface, *file)) return false;
    }
  }
  return true;
}

std::string imageFileExtension(const std::string& fileName) {
  const std::size_t separator = fileName.find_last_of("\\/");
  const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const std::size_t dot = fileName.find_last_of('.');
  // A dot that lies in a directory part is not an extension: "dir.v2/name" gives an empty string,
  // since the dot at 3 is before the name at 7, while "a.png" gives "png".
  if (dot == std::string::npos || dot < nameStart) return {};
  return fileName.substr(dot + 1);
}

// Reads from the current position to the end into contents, followed by spareBytes zero bytes; at
// position 20 of a 100-byte file with spareBytes 4, contents holds 84 bytes, 80 are read and
// dataSize becomes 80.
bool readRestOfImageFile(CFile& file, std::vector<std::uint8_t>& contents, std::size_t& dataSize,
                         std::size_t spareBytes) {
  // Stays 0 on every failure path.
  dataSize = 0;
  const std::int64_t position = file.tell();
  const std::int64_t size = file.size();
  if (position < 0 || size < position) return true;
  const std::uint64_t remaining = static_cast<std::uint64_t>(size - position);
  // Compared before adding spareBytes so the sum cannot overflow size_t.
  if (remaining > contents.max_size() - spareBytes) return true;
  try {
    contents.assign(static_cast<std::size_t>(remaining) + spareBytes, 0);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (const std::length_error&) {
    return true;
  }
  const std::size_t wanted = static_cast<std::size_t>(remaining);
  // A short read fails the whole call.
  if (file.read(contents.data(), wanted) != wanted) return true;
  dataSize = wanted;
  return false;
}

}  // namespace velmora
