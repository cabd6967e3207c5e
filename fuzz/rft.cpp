// Fuzz target: a pre-rendered .rft font file from raw bytes. The bytes are served as the file
// "fuzz_16.rft" of the game; the rendered source opens it (settings entry or entry "A"), decodes
// the glyphs of codes in every range of every variant into finished cells with shadow, outline
// and lines, and the entry file object is read and sought inside a few entries.
#include <stdio.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "files/file.h"
#include "fonts/font_context.h"
#include "fonts/font_renderer.h"
#include "fonts/rendered_font.h"
#include "fonts/rendered_font_file.h"
#include "graphics/gdi_renderer.h"
#include "graphics/image_loaders.h"
#include "image_fuzz_support.h"

namespace {

using velmora::fuzzing::CCappedSurface;

const char* const kFileName = "fuzz_16.rft";

// Opens only the fuzzed file, from memory.
class CFuzzFile : public velmora::CFile {
 public:
  explicit CFuzzFile(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
      : m_bytes(std::move(bytes)) {}
  bool open(const std::string& name) override {
    close();
    if (name != kFileName || m_bytes->empty()) return true;
    std::FILE* stream =
        ::fmemopen(const_cast<std::uint8_t*>(m_bytes->data()), m_bytes->size(), "rb");
    if (!stream) return true;
    m_stream.reset(stream, [](std::FILE* file) { std::fclose(file); });
    m_name = name;
    return false;
  }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> m_bytes;
};

class CFuzzFiles : public velmora::CFileFactory {
 public:
  explicit CFuzzFiles(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
      : m_bytes(std::move(bytes)) {}
  std::shared_ptr<velmora::CFile> create() const override {
    return std::make_shared<CFuzzFile>(m_bytes);
  }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> m_bytes;
};

// Surfaces that refuse large pictures, so a glyph image claiming a huge size stays cheap.
class CCappedRenderer : public velmora::CGdiRenderer {
 public:
  velmora::SurfacePtr createSurface() override { return std::make_shared<CCappedSurface>(); }
};

// Codes at the edges of the ranges of every variant and charset.
const std::uint32_t kCodes[] = {0x20,   0x21,   0x41,   0x7E,   0x80,   0xA1,   0xDF,
                                0x3000, 0x3042, 0x8140, 0x8141, 0x82A0, 0x9FFC, 0xD7FF,
                                0xE000, 0xE040, 0xEAA4, 0xF040, 0xF9FC, 0xFFFF};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
  auto files = std::make_shared<CFuzzFiles>(bytes);
  auto loaders = std::make_shared<velmora::CImageLoaders>(files);
  loaders->addStandardLoaders();
  CCappedRenderer renderer;
  auto context = std::make_shared<velmora::CFontContext>(files, loaders, &renderer, nullptr);

  velmora::CRenderedFontFile entry(files, &context->rftCharsets());
  for (std::uint32_t code : {0u, 0x21u, 0x41u, 0x3042u, 0x8140u}) {
    if (entry.open(kFileName, code)) continue;
    std::uint8_t buffer[64];
    entry.read(buffer, sizeof buffer);
    entry.seek(-3, 1);
    entry.seek(5, 1);
    entry.seek(-1, 2);
    entry.read(buffer, sizeof buffer);
    if (entry.tell() > entry.size()) __builtin_trap();
  }

  for (std::int32_t encoding : {0, 2}) {
    velmora::CFontRenderer fonts(context, {std::make_shared<velmora::CRenderedFont>(context)});
    fonts.setEncoding(encoding);
    if (!fonts.select("fuzz", 128, 16, false, false, true, true, false)) return 0;
    fonts.setShadow(true);
    fonts.setOutline(encoding == 0);
    for (std::uint32_t code : kCodes) fonts.render(code, 0xFFFFFF, 0x000000, 0x336699);
  }
  return 0;
}
