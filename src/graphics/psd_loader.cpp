#include "graphics/psd_loader.h"

#include "graphics/psd_composite.h"

namespace velmora {

namespace {

// Skips one section that starts with its 32-bit big-endian length. The length is checked
// against the file, so a damaged one cannot move the position outside it.
bool skipPsdSection(CFile& file, std::int64_t fileSize) {
  std::uint8_t length[4];
  if (file.read(length, sizeof length) != sizeof length) return true;
  const std::int64_t position = file.tell();
  const std::int64_t sectionSize = static_cast<std::int64_t>(length[0]) << 24 |
                                   static_cast<std::int64_t>(length[1]) << 16 |
                                   static_cast<std::int64_t>(length[2]) << 8 | length[3];
  if (position < 0 || sectionSize > fileSize - position) return true;
  return file.seek(position + sectionSize, 0) != 0;
}

}  // namespace

void CPsdLoader::getExtensions(std::vector<std::string>& list) const {
  list.assign({"psd", "PSD"});
}

bool CPsdLoader::load(ISurface* surface, CFile& file) {
  if (!surface) return true;
  std::uint8_t headerBytes[kPsdHeaderSize];
  PsdHeader header;
  if (file.read(headerBytes, sizeof headerBytes) != sizeof headerBytes ||
      parsePsdHeader(headerBytes, sizeof headerBytes, header)) {
    return true;
  }
  const std::int64_t fileSize = file.size();
  // Colour mode data, image resources, layer and mask information.
  for (int section = 0; section < 3; ++section) {
    if (skipPsdSection(file, fileSize)) return true;
  }
  if (surface->create(header.width, header.height, header.channels == 4 ? Argb32 : Rgb32, 0)) {
    return true;
  }
  std::vector<std::uint8_t> contents;
  std::size_t size = 0;
  if (readRestOfImageFile(file, contents, size)) return true;
  surface->lock();
  const bool failed = decodePsdComposite(header, contents.data(), size, m_removeMatte, *surface);
  surface->unlock();
  return failed;
}

}  // namespace velmora
