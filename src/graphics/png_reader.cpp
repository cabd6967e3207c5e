// Reading PNG files. libpng reports errors by longjmp to the setjmp of the calling function, so
// every function here that calls setjmp (and every callback libpng may leave by longjmp) keeps
// only trivially destructible locals; C++ objects that need destruction live in CPng::load, the
// caller, which a longjmp never crosses.
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "graphics/png.h"

namespace velmora {

namespace {

// No chunk is longer than the file holding it, yet libpng allocates a text chunk's buffer from
// the length field before it reads the data. Every libpng allocation is therefore limited to the
// file's size, and at least to libpng's own default chunk limit (rows, zlib state and
// decompressed text of small files stay well below it).
constexpr std::size_t kMinimumAllocationLimit = 8000000;

png_voidp allocateWithinLimit(png_structp png, png_alloc_size_t size) {
  const auto* limit = static_cast<const std::size_t*>(png_get_mem_ptr(png));
  if (size > *limit) return nullptr;
  return std::malloc(size);
}

void freeAllocation(png_structp, png_voidp pointer) {
  std::free(pointer);
}

// Where libpng's bytes come from: the open file, or the file's contents read beforehand.
struct PngSource {
  CFile* file;
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

void readFromSource(png_structp png, png_bytep destination, std::size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (source->data) {
    if (count > source->size - source->position) png_error(png, "truncated file");
    std::memcpy(destination, source->data + source->position, count);
    source->position += count;
    return;
  }
  if (source->file->read(destination, count) != count) png_error(png, "truncated file");
}

[[noreturn]] void onPngError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Owns libpng's read state; destroyed in the caller's frame, outside every setjmp region.
struct PngReadHandles {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReadHandles() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

bool readPngInfo(png_structp png, png_infop info, PngSource* source) {
  if (setjmp(png_jmpbuf(png))) return true;
  png_set_read_fn(png, source, readFromSource);
  // A damaged header must not ask for a picture larger than a surface may be.
  png_set_user_limits(png, kMaxSurfaceSide, kMaxSurfaceSide);
  png_read_info(png, info);
  return false;
}

// Sets libpng's conversions so that rows arrive in the surface layout; `format` receives the
// surface format. True for a colour type and depth the engine does not take.
bool choosePngConversions(png_structp png, png_infop info, std::int32_t* format, int* passes) {
  if (setjmp(png_jmpbuf(png))) return true;
  const int colourType = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
      if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
      *format = Gray8;
      break;
    case PNG_COLOR_TYPE_RGB:
      if (depth != 8 && depth != 16) return true;
      png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
      *format = Rgb32;
      break;
    case PNG_COLOR_TYPE_PALETTE:
      png_set_palette_to_rgb(png);
      if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        *format = Argb32;
      } else {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        *format = Rgb32;
      }
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      png_set_gray_to_rgb(png);
      *format = Argb32;
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      if (depth != 8 && depth != 16) return true;
      *format = Argb32;
      break;
    default:
      return true;
  }
  if (depth == 16) png_set_strip_16(png);
  if (*format != Gray8) png_set_bgr(png);
  *passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return false;
}

// Decodes every row (every pass of an interlaced file) straight into the surface rows and reads
// the rest of the file.
bool readPngRows(png_structp png, png_infop info, ISurface* surface, int passes) {
  if (setjmp(png_jmpbuf(png))) return true;
  const std::int32_t height = surface->getHeight();
  for (int pass = 0; pass < passes; ++pass) {
    for (std::int32_t y = 0; y < height; ++y) png_read_row(png, surface->getLine(y), nullptr);
  }
  png_read_end(png, info);
  return false;
}

bool hasPngSignature(CFile& file) {
  static const std::uint8_t kSignature[4] = {0x89, 'P', 'N', 'G'};
  std::uint8_t start[16];
  if (file.read(start, sizeof start) != sizeof start) return true;
  if (std::memcmp(start, kSignature, sizeof kSignature) != 0) return true;
  return std::memcmp(start + 12, "IHDR", 4) != 0;
}

}  // namespace

void CPng::getExtensions(std::vector<std::string>& list) const {
  list.assign({"png", "PNG"});
}

bool CPng::load(ISurface* surface, CFile& file) {
  m_textChunks.clear();
  const std::int64_t start = file.tell();
  if (start < 0 || hasPngSignature(file) || file.seek(start, 0) != 0) return true;

  const std::int64_t fileSize = file.size();
  if (fileSize < start) return true;
  std::size_t allocationLimit = kMinimumAllocationLimit;
  if (static_cast<std::uint64_t>(fileSize - start) > allocationLimit) {
    allocationLimit = static_cast<std::size_t>(fileSize - start);
  }
  PngSource source{&file, nullptr, 0, 0};
  std::vector<std::uint8_t> contents;
  if (m_readWholeFile) {
    if (readRestOfImageFile(file, contents, source.size)) return true;
    source.data = contents.data();
  }

  PngReadHandles handles;
  handles.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning,
                                         &allocationLimit, allocateWithinLimit, freeAllocation);
  if (!handles.png) return true;
  handles.info = png_create_info_struct(handles.png);
  if (!handles.info || readPngInfo(handles.png, handles.info, &source)) return true;

  png_textp texts = nullptr;
  const int textCount = png_get_text(handles.png, handles.info, &texts, nullptr);
  for (int i = 0; i < textCount; ++i) {
    m_textChunks[texts[i].key] = texts[i].text ? texts[i].text : "";
  }
  if (!surface) return false;

  std::int32_t format = Gray8;
  int passes = 1;
  if (choosePngConversions(handles.png, handles.info, &format, &passes)) return true;
  const png_uint_32 width = png_get_image_width(handles.png, handles.info);
  const png_uint_32 height = png_get_image_height(handles.png, handles.info);
  if (!isAcceptedImageSize(width, height)) return true;
  // The conversions must yield exactly one surface row per image row; anything else would
  // write past the row.
  const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * bytesPerPixelOf(format);
  if (png_get_bit_depth(handles.png, handles.info) != 8 ||
      png_get_rowbytes(handles.png, handles.info) != rowBytes) {
    return true;
  }
  if (surface->create(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), format,
                      0)) {
    return true;
  }
  surface->lock();
  const bool failed = !surface->hasStorage() ||
                      surface->getPitch() < static_cast<std::int64_t>(rowBytes) ||
                      readPngRows(handles.png, handles.info, surface, passes);
  surface->unlock();
  return failed;
}

}  // namespace velmora
