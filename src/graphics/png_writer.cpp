// Writing PNG files (screenshots). As in the reader, the functions that call setjmp and the
// callbacks libpng may leave by longjmp hold only trivially destructible locals.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <new>

#include "files/create_file.h"
#include "graphics/png.h"

namespace velmora {

namespace {

// Where the encoded bytes go. A failed append is remembered and turned into a libpng error
// outside the catch handler, so no exception is ever alive while libpng unwinds.
struct PngSink {
  std::vector<std::uint8_t>* output;
};

void writeToSink(png_structp png, png_bytep data, std::size_t count) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  bool failed = false;
  try {
    sink->output->insert(sink->output->end(), data, data + count);
  } catch (...) {
    failed = true;
  }
  if (failed) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

[[noreturn]] void onPngError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

struct PngWriteHandles {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriteHandles() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

struct PngImageToWrite {
  ISurface* surface;
  int colourType;
  std::int32_t format;
  int compressionLevel;
  png_textp texts;
  int textCount;
};

bool writePng(png_structp png, png_infop info, PngSink* sink, const PngImageToWrite* image) {
  if (setjmp(png_jmpbuf(png))) return true;
  png_set_write_fn(png, sink, writeToSink, flushNothing);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, image->compressionLevel);
  const std::int32_t width = image->surface->getWidth();
  const std::int32_t height = image->surface->getHeight();
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               image->colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (image->textCount > 0) png_set_text(png, info, image->texts, image->textCount);
  png_write_info(png, info);
  if (image->format != Gray8) png_set_bgr(png);
  // Rgb32 rows carry a fourth byte per pixel that is no part of the picture.
  if (image->format == Rgb32) png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (std::int32_t y = 0; y < height; ++y) png_write_row(png, image->surface->getLine(y));
  png_write_end(png, info);
  return false;
}

int colourTypeOf(std::int32_t format) {
  switch (format) {
    case Gray8:
      return PNG_COLOR_TYPE_GRAY;
    case Rgb32:
      return PNG_COLOR_TYPE_RGB;
    case Argb32:
      return PNG_COLOR_TYPE_RGB_ALPHA;
    default:
      return -1;
  }
}

}  // namespace

bool CPng::save(ISurface& surface, std::vector<std::uint8_t>& output, int compressionLevel,
                const TextChunks& textChunks) {
  output.clear();
  const int colourType = colourTypeOf(surface.getFormat());
  if (colourType < 0 || surface.getWidth() < 1 || surface.getHeight() < 1) return true;

  std::vector<png_text> texts;
  texts.reserve(textChunks.size());
  for (const auto& [keyword, text] : textChunks) {
    png_text chunk{};
    chunk.compression = PNG_TEXT_COMPRESSION_NONE;
    chunk.key = const_cast<char*>(keyword.c_str());
    chunk.text = const_cast<char*>(text.c_str());
    chunk.text_length = text.size();
    texts.push_back(chunk);
  }
  // Screenshots are around this size; reserving it saves most regrowth of the buffer.
  output.reserve(102400);

  PngWriteHandles handles;
  handles.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
  if (!handles.png) return true;
  handles.info = png_create_info_struct(handles.png);
  if (!handles.info) return true;

  surface.lock();
  bool failed = !surface.hasStorage();
  if (!failed) {
    PngSink sink{&output};
    const PngImageToWrite image{&surface,         colourType,   surface.getFormat(),
                                compressionLevel, texts.data(), static_cast<int>(texts.size())};
    failed = writePng(handles.png, handles.info, &sink, &image);
  }
  surface.unlock();
  if (failed) output.clear();
  return failed;
}

bool CPng::saveToFile(ISurface& surface, const std::string& path, int compressionLevel,
                      const TextChunks& textChunks) {
  std::vector<std::uint8_t> encoded;
  if (save(surface, encoded, compressionLevel, textChunks)) return true;
  UniqueFile file(std::fopen(path.c_str(), "wb"));
  if (!file) return true;
  if (std::fwrite(encoded.data(), 1, encoded.size(), file.get()) != encoded.size()) return true;
  return std::fclose(file.release()) != 0;
}

}  // namespace velmora
