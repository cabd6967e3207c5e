// Mounts an archive made of the fuzz input and reads every entry it yields. The first input
// byte chooses how the rest is laid out:
//   bits 0-1  placement: 0 as is, 1 after an "MZ" header with the base at offset 28,
//             2 after an "MZ" header with the base in the last 4 bytes, 3 the same after ELF
//   bit 2     the second half of the rest becomes patch archive root.pfs.001
//   bit 3     the signature "pf" + format digit (bits 4-5) is put in front of the rest
//   bit 6     with bit 3 and format 3, the index that follows is scrambled with the archive key,
//             so the fuzzer works on the plain index
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/archive_index.h"
#include "files/pack_file.h"
#include "velmora/archive_key.h"

namespace {

using velmora::CArchiveIndex;
using velmora::CVelmoraPackFile;

void enterScratchDirectory() {
  static bool entered = false;
  if (entered) return;
  char pattern[] = "/tmp/velmora-fuzz-archive-XXXXXX";
  if (!::mkdtemp(pattern) || ::chdir(pattern) != 0) std::abort();
  entered = true;
}

void writeFile(const char* path, const std::string& bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

std::string u32Bytes(std::uint32_t value) {
  std::string out;
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
  return out;
}

std::string arrange(std::uint8_t selector, std::string body) {
  if (selector & 0x08) {
    const char format = static_cast<char>('0' + ((selector >> 4) & 3));
    if (format == '3' && (selector & 0x40) && body.size() >= 4) {
      const std::uint32_t indexSize = std::uint8_t(body[0]) | std::uint8_t(body[1]) << 8 |
                                      std::uint8_t(body[2]) << 16 |
                                      std::uint32_t(std::uint8_t(body[3])) << 24;
      for (std::size_t i = 0; i < indexSize && 4 + i < body.size(); ++i)
        body[4 + i] = static_cast<char>(body[4 + i] ^ velmora::kArchiveKey[i % 20]);
    }
    body = std::string("pf") + format + body;
  }
  const int placement = selector & 3;
  if (placement == 0) return body;
  std::string prefix = placement == 3 ? std::string(
                                            "\x7F"
                                            "ELF",
                                            4)
                                      : std::string("MZ");
  prefix.resize(64, '\0');
  const auto base = static_cast<std::uint32_t>(prefix.size());
  if (placement == 1) prefix.replace(28, 4, u32Bytes(base));
  std::string file = prefix + body;
  if (placement != 1) file += u32Bytes(base);
  return file;
}

// Names that leave the scratch directory would read the machine's files instead of the input.
bool staysInScratch(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  return name.find("..") == std::string::npos;
}

void readEntry(const std::string& name) {
  CVelmoraPackFile file;
  if (file.open(name)) return;
  const std::int64_t size = file.size();
  if (size < 0) std::abort();
  std::vector<char> buffer(4096);
  std::int64_t total = 0;
  while (std::size_t got = file.read(buffer.data(), buffer.size())) total += got;
  if (total > size) std::abort();
  // Seeks stay inside the entry whatever the offset.
  const std::int64_t offsets[] = {-1, 0, 1, size / 2, size, size + 1, INT64_MIN, INT64_MAX};
  for (std::int64_t offset : offsets) {
    for (int origin = 0; origin < 3; ++origin) {
      file.seek(offset, origin);
      const std::int64_t position = file.tell();
      if (position < 0 || position > size) std::abort();
      const std::size_t got = file.read(buffer.data(), 16);
      if (static_cast<std::int64_t>(got) > size - position) std::abort();
    }
  }
  auto copy = file.clone(true);
  copy->seek(0, 0);
  copy->read(buffer.data(), buffer.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  enterScratchDirectory();
  const std::uint8_t selector = data[0];
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string patch;
  if (selector & 0x04) {
    patch = rest.substr(rest.size() / 2);
    rest.resize(rest.size() / 2);
  }
  writeFile("root.pfs", arrange(selector, rest));
  if (selector & 0x04) {
    writeFile("root.pfs.001", patch);
  } else {
    std::remove("root.pfs.001");
  }

  CArchiveIndex::instance().clearCache();
  velmora::setPackPath("root.pfs");
  CVelmoraPackFile pack;
  std::vector<std::string> names;
  pack.listEntries("root.pfs", names);
  for (const auto& [archive, table] : CArchiveIndex::instance().archives) {
    for (const auto& entry : table) names.push_back(entry.first);
  }
  for (const std::string& name : names) {
    if (staysInScratch(name)) readEntry(name);
  }
  return 0;
}
