// JPEG decoding. libjpeg reports errors through error_exit, which here longjmps back to the
// setjmp of the function that called into the library. Those functions keep only trivially
// destructible locals; the C++ objects (buffers, the decoder's owner) live in their callers,
// which a longjmp never crosses.
#include "graphics/jpg.h"

// jpeglib.h needs size_t and FILE declared first.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>

namespace velmora {

namespace {

// A file is read into memory with this much slack after its bytes.
constexpr std::size_t kJpegSpareBytes = 4096;

struct JpegErrorManager {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void onJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// Warnings (a corrupt entropy segment, a missing end marker) are not errors: libjpeg recovers
// from them and delivers a whole picture, as it does for every caller that keeps the default.
void onJpegMessage(j_common_ptr) {}

// One decompressor. The destructor runs in the owning C++ frame, never inside a setjmp region.
class JpegDecoder {
 public:
  JpegDecoder() {
    std::memset(&m_info, 0, sizeof m_info);
    m_info.err = jpeg_std_error(&m_error.manager);
    m_error.manager.error_exit = onJpegError;
    m_error.manager.output_message = onJpegMessage;
  }
  ~JpegDecoder() {
    if (m_created) jpeg_destroy_decompress(&m_info);
  }
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  jpeg_decompress_struct m_info;
  JpegErrorManager m_error;
  bool m_created = false;
};

bool readJpegHeader(JpegDecoder* decoder, const std::uint8_t* data, std::size_t size) {
  if (setjmp(decoder->m_error.jump)) return true;
  jpeg_create_decompress(&decoder->m_info);
  decoder->m_created = true;
  jpeg_mem_src(&decoder->m_info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&decoder->m_info, TRUE);
  return false;
}

bool startJpegDecoding(JpegDecoder* decoder, J_COLOR_SPACE outputSpace) {
  if (setjmp(decoder->m_error.jump)) return true;
  decoder->m_info.out_color_space = outputSpace;
  jpeg_start_decompress(&decoder->m_info);
  return false;
}

// Where decoded rows go: `rows` rows of `rowBytes` each, `pitch` bytes apart, either one buffer
// or the rows of a surface.
struct JpegRowTarget {
  std::uint8_t* buffer;
  ISurface* surface;
  std::size_t pitch;
};

bool readJpegRows(JpegDecoder* decoder, const JpegRowTarget* target) {
  if (setjmp(decoder->m_error.jump)) return true;
  jpeg_decompress_struct* info = &decoder->m_info;
  while (info->output_scanline < info->output_height) {
    const JDIMENSION y = info->output_scanline;
    JSAMPROW row = target->surface ? target->surface->getLine(static_cast<std::int32_t>(y))
                                   : target->buffer + y * target->pitch;
    if (!row || jpeg_read_scanlines(info, &row, 1) != 1) return true;
  }
  jpeg_finish_decompress(info);
  return false;
}

bool hasJpegStart(const std::uint8_t* data, std::size_t size) {
  return data && size > 1 && data[0] == 0xFF && data[1] == 0xD8;
}

bool acceptedSize(const jpeg_decompress_struct& info) {
  return isAcceptedImageSize(info.image_width, info.image_height);
}

// Decodes the mask picture into one grey byte per pixel.
bool decodeJpegMask(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& mask,
                    std::uint32_t& width, std::uint32_t& height) {
  if (!hasJpegStart(data, size)) return true;
  JpegDecoder decoder;
  if (readJpegHeader(&decoder, data, size) || !acceptedSize(decoder.m_info)) return true;
  if (startJpegDecoding(&decoder, JCS_GRAYSCALE)) return true;
  const jpeg_decompress_struct& info = decoder.m_info;
  if (info.output_components != 1) return true;
  width = info.output_width;
  height = info.output_height;
  try {
    mask.resize(static_cast<std::size_t>(width) * height);
  } catch (const std::bad_alloc&) {
    return true;
  }
  const JpegRowTarget target{mask.data(), nullptr, width};
  return readJpegRows(&decoder, &target);
}

}  // namespace

void CJpg::getExtensions(std::vector<std::string>& list) const {
  list.assign({"jpg", "jpeg", "JPG", "JPEG"});
}

bool CJpg::load(ISurface* surface, CFile& file) {
  if (!surface) return true;
  std::vector<std::uint8_t> contents;
  std::size_t size = 0;
  if (readRestOfImageFile(file, contents, size, kJpegSpareBytes)) return true;
  return decode(*surface, contents.data(), size);
}

bool CJpg::readSize(const std::uint8_t* data, std::size_t size, std::uint32_t& width,
                    std::uint32_t& height) {
  if (!hasJpegStart(data, size)) return true;
  JpegDecoder decoder;
  if (readJpegHeader(&decoder, data, size)) return true;
  width = decoder.m_info.image_width;
  height = decoder.m_info.image_height;
  return false;
}

bool CJpg::decode(ISurface& surface, const std::uint8_t* data, std::size_t size,
                  const std::uint8_t* alphaData, std::size_t alphaSize) {
  if (!hasJpegStart(data, size)) return true;
  const bool withAlpha = alphaData != nullptr;
  std::vector<std::uint8_t> mask;
  std::uint32_t maskWidth = 0;
  std::uint32_t maskHeight = 0;
  if (withAlpha && decodeJpegMask(alphaData, alphaSize, mask, maskWidth, maskHeight)) return true;

  JpegDecoder decoder;
  if (readJpegHeader(&decoder, data, size) || !acceptedSize(decoder.m_info)) return true;
  std::int32_t format;
  J_COLOR_SPACE outputSpace;
  if (decoder.m_info.num_components == 3) {
    format = withAlpha ? Argb32 : Rgb32;
    outputSpace = JCS_EXT_BGRX;
  } else if (decoder.m_info.num_components == 1 && !withAlpha) {
    format = Gray8;
    outputSpace = JCS_GRAYSCALE;
  } else {
    return true;
  }
  if (startJpegDecoding(&decoder, outputSpace)) return true;
  const jpeg_decompress_struct& info = decoder.m_info;
  const std::int32_t width = static_cast<std::int32_t>(info.output_width);
  const std::int32_t height = static_cast<std::int32_t>(info.output_height);
  // The mask is consumed pixel for pixel alongside the picture, so it must be exactly as large;
  // a mask of another size would be read past its end or leave pixels without alpha.
  if (withAlpha && (info.output_width != maskWidth || info.output_height != maskHeight)) {
    return true;
  }
  if (info.output_components != bytesPerPixelOf(format)) return true;
  if (surface.create(width, height, format, 0)) return true;

  surface.lock();
  bool failed = !surface.hasStorage() ||
                surface.getPitch() < static_cast<std::int64_t>(width) * bytesPerPixelOf(format);
  if (!failed) {
    const JpegRowTarget target{nullptr, &surface, 0};
    failed = readJpegRows(&decoder, &target);
  }
  if (!failed && withAlpha) {
    const std::uint8_t* alpha = mask.data();
    for (std::int32_t y = 0; y < height; ++y) {
      std::uint8_t* row = surface.getLine(y);
      for (std::int32_t x = 0; x < width; ++x) row[x * 4 + 3] = *alpha++;
    }
  }
  surface.unlock();
  return failed;
}

}  // namespace velmora
