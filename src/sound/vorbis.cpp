/*
 * Decodes Ogg Vorbis by reading the whole file into a decoder's byte buffer and running
 * libvorbisfile over it through memory callbacks. `open` checks the stream's format and derives
 * the PCM size from its total sample count, changing the source's members only once everything has
 * passed. `read` produces signed 16-bit little-endian samples and ends the stream on any error or
 * format change. Once a short read meets the end of the data, it tries one switch to the "_b" loop
 * part. `rewind` reopens the decoder over the bytes it already holds.
 */
#include "sound/vorbis.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace velmora {

namespace {

// The sample rate range `open` accepts.
constexpr std::uint32_t kMinimumRate = 8000;
constexpr std::uint32_t kMaximumRate = 192000;

}  // namespace

struct CVorbis::SDecoder {
  std::vector<std::uint8_t> bytes;
  std::size_t cursor = 0;
  // Valid only while `open` is true; `close` relies on that flag so `ov_clear` never runs on an
  // unopened handle.
  OggVorbis_File handle{};
  bool open = false;

  ~SDecoder() { close(); }

  void close() {
    if (open) ov_clear(&handle);
    open = false;
  }

  // The memory callbacks of libvorbisfile; `source` is the decoder.
  static std::size_t readBytes(void* target, std::size_t size, std::size_t count, void* source) {
    auto* self = static_cast<SDecoder*>(source);
    if (size == 0) return 0;
    const std::size_t left = self->bytes.size() - self->cursor;
    // Only whole items are copied: size 4, count 5 and 10 bytes left gives 2 items and moves the
    // cursor by 8, and the 2 bytes left over are not read.
    const std::size_t items = std::min(count, left / size);
    if (items > 0) std::memcpy(target, self->bytes.data() + self->cursor, items * size);
    self->cursor += items * size;
    return items;
  }

  static int seekBytes(void* source, ogg_int64_t offset, int origin) {
    auto* self = static_cast<SDecoder*>(source);
    std::int64_t base = 0;
    if (origin == SEEK_CUR)
      base = static_cast<std::int64_t>(self->cursor);
    else if (origin == SEEK_END)
      base = static_cast<std::int64_t>(self->bytes.size());
    else if (origin != SEEK_SET)
      return -1;
    // The new cursor must lie within 0 to size. With 100 bytes, SEEK_END with -30 lands on 70, and
    // any positive offset from SEEK_END is refused.
    if (offset < -base || offset > static_cast<std::int64_t>(self->bytes.size()) - base) return -1;
    self->cursor = static_cast<std::size_t>(base + offset);
    return 0;
  }

  static long tellBytes(void* source) {
    return static_cast<long>(static_cast<SDecoder*>(source)->cursor);
  }

  // Opens libvorbisfile over the bytes from their start; false on success.
  bool reopen() {
    close();
    cursor = 0;
    // There is no close callback because the decoder owns the bytes. A seek callback makes the
    // stream seekable, which `ov_pcm_total` needs.
    const ov_callbacks callbacks = {readBytes, seekBytes, nullptr, tellBytes};
    // The decoder itself is the data source, so it must not move while open; keeping it behind a
    // `unique_ptr` holds its address fixed.
    if (ov_open_callbacks(this, &handle, nullptr, 0, callbacks) != 0) return true;
    open = true;
    return false;
  }
};

CVorbis::CVorbis() = default;
CVorbis::~CVorbis() = default;

bool CVorbis::open(std::shared_ptr<CFile> file) {
  // All work happens on a local decoder, and members are assigned only at the end, so every early
  // return leaves the source as it was.
  if (!file || file->seek(0, SEEK_SET) != 0) return true;
  const std::int64_t size = file->size();
  if (size <= 0 || size > std::numeric_limits<std::int32_t>::max()) return true;
  auto decoder = std::make_unique<SDecoder>();
  decoder->bytes.resize(static_cast<std::size_t>(size));
  if (file->read(decoder->bytes.data(), decoder->bytes.size()) != decoder->bytes.size())
    return true;
  if (decoder->reopen()) return true;

  const vorbis_info* info = ov_info(&decoder->handle, -1);
  if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate < kMinimumRate ||
      info->rate > kMaximumRate)
    return true;
  const ogg_int64_t samples = ov_pcm_total(&decoder->handle, -1);
  if (samples < 0) return true;
  // Two bytes per 16-bit sample per channel: 44100 stereo samples give 176400 bytes.
  const std::uint64_t bytes = static_cast<std::uint64_t>(samples) * info->channels * 2;

  m_file = std::move(file);
  m_decoder = std::move(decoder);
  m_sampleRate = static_cast<std::uint32_t>(info->rate);
  m_channels = static_cast<std::uint16_t>(info->channels);
  // A length beyond 32 bits (about 6 hours of stereo) is a damaged or hostile header.
  m_dataSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xFFFFFFFEU));
  m_ended = false;
  m_continuationTried = false;
  return false;
}

std::int32_t CVorbis::read(void* buffer, std::int32_t bytes) {
  // Returns -1 when the source was never opened or a `rewind` failed to reopen the decoder.
  if (!m_decoder || !m_decoder->open) return -1;
  if (bytes <= 0) return 0;
  auto* out = static_cast<char*>(buffer);
  std::int32_t total = 0;
  while (total < bytes && !m_ended) {
    int link = 0;
    // Requests little-endian (0), 2-byte words (2) and signed samples (1).
    const long got = ov_read(&m_decoder->handle, out + total, bytes - total, 0, 2, 1, &link);
    // 0 is the end; a negative value is a hole or a broken stream, which ends the sound here
    // rather than risk decoding garbage for ever. A chained stream whose next link changes the
    // channel count or rate ends too: the bytes would not match the format the player was given.
    const vorbis_info* info = got > 0 ? ov_info(&m_decoder->handle, link) : nullptr;
    if (got <= 0 || info == nullptr || info->channels != m_channels ||
        static_cast<std::uint32_t>(info->rate) != m_sampleRate) {
      m_ended = true;
      break;
    }
    total += static_cast<std::int32_t>(got);
  }
  // `intro` keeps the old file alive while `open` replaces `m_file`. After a successful switch,
  // the recursive call fills the rest of the buffer from the loop part, and a -1 result is clamped
  // to 0.
  if (total < bytes && m_ended && !m_continuationTried) {
    const std::shared_ptr<CFile> intro = m_file;
    if (continueWithLoopPart(*this, intro)) {
      // Recorded so that later reads at the end do not try to open the loop part again.
      m_continuationTried = true;
      return total;
    }
    total += std::max<std::int32_t>(0, read(out + total, bytes - total));
  }
  return total;
}

void CVorbis::rewind() {
  if (!m_decoder) return;
  // If reopening fails, `open` stays false and `read` returns -1. After a switch `m_file` is the
  // "_b" file, so rewinding restarts the loop part, not the intro.
  m_decoder->reopen();
  m_ended = false;
  m_continuationTried = false;
}

std::uint32_t CVorbis::getContinuationSize() {
  // Computed once, with -1 meaning not yet known; the result is clamped so it fits the signed
  // cache.
  if (m_continuationSize < 0) {
    CVorbis probe;
    m_continuationSize = m_file ? static_cast<std::int32_t>(std::min<std::uint32_t>(
                                      loopPartSize(probe, *m_file), 0x7FFFFFFF))
                                : 0;
  }
  return static_cast<std::uint32_t>(m_continuationSize);
}

}  // namespace velmora
