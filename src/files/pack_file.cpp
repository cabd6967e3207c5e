#include "files/pack_file.h"

#include <algorithm>
#include <limits>

#include "files/archive_index.h"

namespace velmora {

namespace {

constexpr char kSeparator = '\\';
constexpr char kArchiveExtension[] = ".pfs";

const CPackFile::CHeader* findEntry(const std::string& archivePath, const std::string& name) {
  const auto& archives = CArchiveIndex::instance().archives;
  auto archive = archives.find(archivePath);
  if (archive == archives.end()) return nullptr;
  auto entry = archive->second.find(name);
  return entry == archive->second.end() ? nullptr : &entry->second;
}

bool isMounted(const std::string& archivePath) {
  return CArchiveIndex::instance().archives.count(archivePath) != 0;
}

}  // namespace

// --- Cloning -------------------------------------------------------------------------------------

void CPackFile::copyStateInto(CPackFile& copy) const {
  copy.m_stream = m_stream;
  copy.m_name = m_name;
  copy.m_header = m_header;
  copy.m_entryOffset = m_entryOffset;
  copy.m_entrySize = m_entrySize;
}

std::shared_ptr<CFile> CPackFile::clone(bool copyState) const {
  auto copy = std::make_shared<CPackFile>();
  if (copyState) copyStateInto(*copy);
  return copy;
}

std::shared_ptr<CFile> CVelmoraPackFile::clone(bool copyState) const {
  auto copy = std::make_shared<CVelmoraPackFile>();
  if (copyState) copyStateInto(*copy);
  return copy;
}

std::shared_ptr<CFile> CVelmoraPackFileFactory::create() const {
  return std::make_shared<CVelmoraPackFile>();
}

// --- Opening -------------------------------------------------------------------------------------

bool CPackFile::open(const std::string& requested) {
  close();
  std::string name = requested;
  std::replace(name.begin(), name.end(), '/', kSeparator);

  // A loose file always wins over an archive entry of the same name.
  if (!CFile::open(name)) {
    const std::int64_t length = CFile::size();
    // A stream without a length (a pipe or a device) cannot serve positions inside an entry.
    if (length < 0) {
      CFile::close();
      return true;
    }
    m_header = CHeader();
    m_header.size = static_cast<std::uint32_t>(
        std::min<std::int64_t>(length, std::numeric_limits<std::uint32_t>::max()));
    m_entryOffset = 0;
    m_entrySize = length;
    return false;
  }

  // The main archive's table already holds the entries of its patch archives.
  const std::string& mainArchive = CArchiveIndex::instance().packPath;
  if (!mountMain(mainArchive) && !openFromArchive(mainArchive, name)) return false;

  if (name.find(kSeparator) == std::string::npos) return true;
  auto& knownMissing = CArchiveIndex::instance().knownMissing;
  if (knownMissing.count(name)) return true;
  if (!openFromSubdirectoryArchive(name)) return false;
  // Remembered so that later opens of the name do not probe the disk for archives again.
  knownMissing.insert(name);
  return true;
}

bool CPackFile::openFromArchive(const std::string& archivePath, const std::string& name) {
  const CHeader* header = findEntry(archivePath, name);
  if (!header) return true;
  // The table may change while the entry is opened (nothing mounts here, but a copy is cheap
  // and keeps the reference from dangling should that change).
  const CHeader entry = *header;
  return openEntry(name, entry);
}

bool CPackFile::openFromSubdirectoryArchive(const std::string& name) {
  // Every "\" splits the name into an archive path (the part before) and an entry name (the
  // part after); shorter archive paths are tried first.
  std::vector<std::size_t> splits;
  for (std::size_t at = name.find(kSeparator); at != std::string::npos;
       at = name.find(kSeparator, at + 1)) {
    splits.push_back(at);
  }

  for (std::size_t split : splits) {
    const std::string prefix = name.substr(0, split);
    const std::string rest = name.substr(split + 1);
    std::string archive = prefix;
    if (!isMounted(archive)) archive = prefix + kArchiveExtension;
    if (isMounted(archive) && !openFromArchive(archive, rest)) return false;
  }

  for (std::size_t split : splits) {
    const std::string prefix = name.substr(0, split);
    const std::string rest = name.substr(split + 1);
    std::string archive = prefix;
    if (mountMain(archive)) {
      archive = prefix + kArchiveExtension;
      if (mountMain(archive)) continue;
    }
    if (!openFromArchive(archive, rest)) return false;
  }
  return true;
}

bool CPackFile::openEntry(const std::string& name, const CHeader& header) {
  if (CFile::open(header.archivePath)) return true;
  m_header = header;
  m_name = name;
  m_entryOffset = header.offset;
  m_entrySize = header.size;
  seek(0, 0);
  return false;
}

// --- Reading inside the entry --------------------------------------------------------------------

std::int64_t CPackFile::entryPosition() {
  const std::int64_t position = CFile::tell();
  if (position < 0) return -1;
  const std::int64_t inside = position - m_entryOffset;
  if (inside < 0 || inside > m_entrySize) return -1;
  return inside;
}

std::int64_t CPackFile::tell() {
  return entryPosition();
}

int CPackFile::seek(std::int64_t offset, int origin) {
  if (!isOpen()) return -1;
  std::int64_t target;
  switch (origin) {
    case 0:
      // Absolute seeks are clamped to the entry: reading past either end would otherwise
      // return the bytes of a neighbouring entry or of the archive's index.
      target = std::clamp<std::int64_t>(offset, 0, m_entrySize);
      break;
    case 2:
      target = m_entrySize + std::clamp<std::int64_t>(offset, -m_entrySize, 0);
      break;
    case 1: {
      const std::int64_t current = entryPosition();
      if (current < 0) return -1;
      // A relative seek that would leave the entry is ignored.
      if (offset > m_entrySize - current || offset < -current) return 0;
      target = current + offset;
      break;
    }
    default:
      return -1;
  }
  return CFile::seek(m_entryOffset + target, 0);
}

std::size_t CPackFile::read(void* buffer, std::size_t count) {
  const std::int64_t position = entryPosition();
  if (position < 0) return 0;
  const auto left = static_cast<std::uint64_t>(m_entrySize - position);
  return CFile::read(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(count, left)));
}

std::int64_t CPackFile::size() {
  return isOpen() ? m_entrySize : -1;
}

int CPackFile::close() {
  m_header = CHeader();
  m_entryOffset = 0;
  m_entrySize = 0;
  return CFile::close();
}

// --- Whole files ---------------------------------------------------------------------------------

bool readGameFile(const std::string& name, CMemory& contents) {
  CVelmoraPackFile file;
  if (file.open(name)) return true;
  const std::int64_t length = file.size();
  if (length < 0 || static_cast<std::uint64_t>(length) > std::numeric_limits<std::size_t>::max())
    return true;
  CMemory bytes(static_cast<std::size_t>(length));
  if (file.read(bytes.data(), bytes.size()) != bytes.size()) return true;
  contents = bytes;
  return false;
}

}  // namespace velmora
