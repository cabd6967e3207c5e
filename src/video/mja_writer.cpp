// JPEG encoding through libjpeg into memory. libjpeg's default error handler exits the process;
// here it longjmps back to encodeJpegRows, which keeps only trivially destructible locals.
#include "video/mja_writer.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace velmora {

namespace {

// The error manager is the first member, so the err pointer that libjpeg passes back can be cast
// to the whole struct to reach the jump buffer.
struct EncoderError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void onEncoderError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<EncoderError*>(info->err)->jump, 1);
}

// Encodes into a buffer that libjpeg allocates with malloc; the caller frees it.
bool encodeJpegRows(jpeg_compress_struct* info, const SRawPicture* picture, int quality,
                    unsigned char** buffer, unsigned long* size) {
  // setjmp returns 0 on the first call. An error inside libjpeg longjmps here with 1, and the
  // function reports failure; the caller still destroys the object and frees any partial buffer.
  if (setjmp(reinterpret_cast<EncoderError*>(info->err)->jump)) return true;
  jpeg_create_compress(info);
  jpeg_mem_dest(info, buffer, size);
  info->image_width = static_cast<JDIMENSION>(picture->width);
  info->image_height = static_cast<JDIMENSION>(picture->height);
  info->input_components = picture->components;
  info->in_color_space = picture->components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(info);
  jpeg_set_quality(info, quality, TRUE);
  jpeg_start_compress(info, TRUE);
  // For example, a 640-pixel RGB row is 1920 bytes, and because rows are packed, row n starts at n
  // × 1920.
  const std::size_t rowBytes = static_cast<std::size_t>(picture->width) * picture->components;
  while (info->next_scanline < info->image_height) {
    // libjpeg's row type is non-const, but the pixels are only read.
    JSAMPROW row = const_cast<JSAMPROW>(picture->pixels.data() + info->next_scanline * rowBytes);
    jpeg_write_scanlines(info, &row, 1);
  }
  jpeg_finish_compress(info);
  return false;
}

void appendLittleEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

bool encodeJpeg(const SRawPicture& picture, int quality, std::vector<std::uint8_t>& out) {
  // Rejects the picture before libjpeg sees it: only grey or RGB is accepted, and the pixels must
  // cover width × height × components bytes.
  if (picture.width <= 0 || picture.height <= 0 ||
      (picture.components != 1 && picture.components != 3) ||
      picture.pixels.size() <
          static_cast<std::size_t>(picture.width) * picture.height * picture.components)
    return true;
  jpeg_compress_struct info;
  // Zeroing gives jpeg_destroy_compress a defined struct to work on, even after a failure.
  std::memset(&info, 0, sizeof info);
  EncoderError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = onEncoderError;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool failed = encodeJpegRows(&info, &picture, quality, &buffer, &size);
  jpeg_destroy_compress(&info);
  // The buffer is copied only on success and freed in both cases.
  if (!failed) out.assign(buffer, buffer + size);
  std::free(buffer);
  return failed;
}

std::vector<std::uint8_t> buildMja(std::uint32_t framesPerSecond,
                                   const std::vector<std::vector<std::uint8_t>>& pictures,
                                   const std::vector<std::vector<std::uint8_t>>& masks) {
  const bool withMasks = !masks.empty();
  // The flag byte 1 is kMjaFlagMask, set whenever any masks are given.
  std::vector<std::uint8_t> out = {'M', 'J', 'A', static_cast<std::uint8_t>(withMasks ? 1 : 0)};
  appendLittleEndian32(out, framesPerSecond);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    appendLittleEndian32(out, static_cast<std::uint32_t>(pictures[i].size()));
    out.insert(out.end(), pictures[i].begin(), pictures[i].end());
    if (!withMasks) continue;
    const std::vector<std::uint8_t> none;
    // A picture without a matching mask gets a size-0 mask record, and masks beyond the last
    // picture are ignored. Two pictures of 100 and 120 bytes without masks make 8 + 104 + 124 =
    // 236 bytes.
    const std::vector<std::uint8_t>& mask = i < masks.size() ? masks[i] : none;
    appendLittleEndian32(out, static_cast<std::uint32_t>(mask.size()));
    out.insert(out.end(), mask.begin(), mask.end());
  }
  return out;
}

bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return true;
  const bool short_write = std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size();
  // A failing fclose counts as failure, because buffered bytes are flushed there.
  return (std::fclose(file) != 0) || short_write;
}

}  // namespace velmora
