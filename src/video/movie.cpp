/*
 * Decodes a movie from a game file through FFmpeg and times its frames on a caller's millisecond
 * clock. `open` connects `SIo` as FFmpeg's reader, picks the best video stream and, when given an
 * output, a related audio stream, and allocates the frames and the packet. `advanceTo` pulls
 * frames through `decodeNext`, which reads packets, feeds video packets to the decoder and audio
 * packets to `handleAudio`, and moves each due frame from `m_pending` to `m_shown`. `picture` then
 * converts only `m_shown`. `close` runs first in `open` and in the destructor, so a failed open
 * leaves nothing behind once the object is closed or destroyed.
 */
#include "video/movie.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswscale/swscale.h>
}

#include "files/file.h"
#include "video/movie_audio.h"

namespace velmora {

namespace {

// The buffer handed to `avio_alloc_context`; `close` frees it through `context->buffer`, not
// through the original pointer.
constexpr int kIoBufferSize = 32768;

// Nested opens (a playlist's segments, a reference to another file) would reach past the
// game's file: none is allowed.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  // A negative return makes FFmpeg's attempt to open the second resource fail.
  return AVERROR(EPERM);
}

std::int16_t clampSample(double value) {
  const double scaled = value * 32767.0;
  return static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

// One sample of a decoded audio frame as a 16-bit value; channel c of sample frame i.
std::int16_t sampleAt(const AVFrame& frame, int channels, int i, int c) {
  // Packed formats interleave the channels in `data[0]`, so stereo i=3, c=1 is index 7. Planar
  // formats keep channel c in `data[c]`. The 32-bit formats keep their top 16 bits.
  switch (frame.format) {
    case AV_SAMPLE_FMT_S16:
      return reinterpret_cast<const std::int16_t*>(frame.data[0])[i * channels + c];
    case AV_SAMPLE_FMT_S16P:
      return reinterpret_cast<const std::int16_t*>(frame.data[c])[i];
    case AV_SAMPLE_FMT_S32:
      return static_cast<std::int16_t>(
          reinterpret_cast<const std::int32_t*>(frame.data[0])[i * channels + c] >> 16);
    case AV_SAMPLE_FMT_S32P:
      return static_cast<std::int16_t>(reinterpret_cast<const std::int32_t*>(frame.data[c])[i] >>
                                       16);
    case AV_SAMPLE_FMT_FLT:
      return clampSample(reinterpret_cast<const float*>(frame.data[0])[i * channels + c]);
    case AV_SAMPLE_FMT_FLTP:
      return clampSample(reinterpret_cast<const float*>(frame.data[c])[i]);
    default:
      return 0;
  }
}

// Lists exactly the formats `sampleAt` converts; `handleAudio` drops frames in any other format
// instead of writing them as zeros.
bool convertibleSampleFormat(int format) {
  return format == AV_SAMPLE_FMT_S16 || format == AV_SAMPLE_FMT_S16P ||
         format == AV_SAMPLE_FMT_S32 || format == AV_SAMPLE_FMT_S32P ||
         format == AV_SAMPLE_FMT_FLT || format == AV_SAMPLE_FMT_FLTP;
}

// Returns null on any failure, freeing a context that was allocated but not opened.
AVCodecContext* openDecoder(AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (!context) return nullptr;
  // One thread: frames come out in the same order and at the same calls on every machine.
  context->thread_count = 1;
  // The stream's parameters are copied before opening, which gives the context the width and
  // height that `open` then checks.
  if (avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
      avcodec_open2(context, codec, nullptr) < 0) {
    avcodec_free_context(&context);
    return nullptr;
  }
  return context;
}

}  // namespace

// The game file behind FFmpeg's reads and seeks.
struct CMovie::SIo {
  std::shared_ptr<CFile> file;
  AVIOContext* context = nullptr;

  // A zero-byte read is reported as `AVERROR_EOF`, which is how FFmpeg expects an end of input,
  // rather than as 0.
  static int read(void* opaque, std::uint8_t* buffer, int size) {
    auto* io = static_cast<SIo*>(opaque);
    if (size <= 0) return 0;
    const std::size_t count = io->file->read(buffer, static_cast<std::size_t>(size));
    return count == 0 ? AVERROR_EOF : static_cast<int>(count);
  }
  // An `AVSEEK_SIZE` query returns the file's size without moving. `AVSEEK_FORCE` is masked off so
  // that `whence` compares equal to a `SEEK_*` value. The new position is returned, or -1 on
  // failure.
  static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
    auto* io = static_cast<SIo*>(opaque);
    if (whence & AVSEEK_SIZE) return io->file->size();
    whence &= ~AVSEEK_FORCE;
    const int origin = whence == SEEK_CUR ? 1 : whence == SEEK_END ? 2 : 0;
    if (io->file->seek(offset, origin) != 0) return -1;
    return io->file->tell();
  }
};

CMovie::CMovie() = default;

CMovie::~CMovie() {
  close();
}

// `m_audio` is set only after `begin` was called, so `end` pairs with it. The free functions null
// their pointers, so a second call does nothing more. The format context is closed before the IO
// context it reads through is freed.
void CMovie::close() {
  if (m_audio && m_audioCodec) m_audio->end();
  avcodec_free_context(&m_video);
  avcodec_free_context(&m_audioCodec);
  if (m_format) avformat_close_input(&m_format);
  if (m_io && m_io->context) {
    av_freep(&m_io->context->buffer);
    avio_context_free(&m_io->context);
  }
  m_io.reset();
  av_frame_free(&m_pending);
  av_frame_free(&m_shown);
  av_frame_free(&m_audioFrame);
  av_packet_free(&m_packet);
  sws_freeContext(m_scaler);
  m_scaler = nullptr;
}

// Returns true on any failure; whatever was already made stays in the members until the next
// `close`. A null file also counts as a failure.
bool CMovie::open(std::shared_ptr<CFile> file, IMovieAudio* audio) {
  close();
  if (!file) return true;
  // FFmpeg writes its notes about damaged or odd files to standard error; a game's movie is
  // either played or reported through the engine's own messages.
  av_log_set_level(AV_LOG_QUIET);
  m_io = std::make_unique<SIo>();
  m_io->file = std::move(file);
  // Freed here if the context cannot be made; otherwise the context owns it.
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
  if (!buffer) return true;
  m_io->context =
      avio_alloc_context(buffer, kIoBufferSize, 0, m_io.get(), &SIo::read, nullptr, &SIo::seek);
  if (!m_io->context) {
    av_free(buffer);
    return true;
  }
  m_format = avformat_alloc_context();
  if (!m_format) return true;
  m_format->pb = m_io->context;
  // With custom IO, `avformat_close_input` leaves `pb` open, and `close` frees it itself.
  m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
  m_format->io_open = refuseNestedOpen;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  // The empty URL names nothing; all bytes come through `pb`.
  const int opened = avformat_open_input(&m_format, "", nullptr, &options);
  av_dict_free(&options);
  // A failed open frees the context itself.
  if (opened < 0) return true;
  // Probing reads packets to fill in codec parameters and frame rates.
  if (avformat_find_stream_info(m_format, nullptr) < 0) return true;

  m_videoStream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (m_videoStream < 0) return true;
  AVStream* stream = m_format->streams[m_videoStream];
  m_video = openDecoder(stream);
  if (!m_video || m_video->width <= 0 || m_video->height <= 0) return true;
  m_width = m_video->width;
  m_height = m_video->height;
  // A 720x480 picture with sample aspect 8/9 gives 720 × 0.889 / 480 ≈ 1.33. An unknown ratio
  // (0/1) counts as square pixels.
  const AVRational sar = av_guess_sample_aspect_ratio(m_format, stream, nullptr);
  const double pixelAspect = sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0;
  m_aspect = m_width * pixelAspect / m_height;
  // The average rate is preferred. If neither rate is known, the 40 ms default stays; 30000/1001
  // gives about 33.37 ms.
  AVRational rate = stream->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
  if (rate.num > 0 && rate.den > 0) m_frameDurationMs = 1000.0 / av_q2d(rate);

  if (audio) {
    // Passing the video stream as related asks for the audio that belongs with it.
    m_audioStream =
        av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, m_videoStream, nullptr, 0);
    if (m_audioStream >= 0) m_audioCodec = openDecoder(m_format->streams[m_audioStream]);
    // Without a usable decoder `m_audio` stays null, so `handleAudio` and `close` skip the output
    // and `begin` is never called.
    if (m_audioCodec && m_audioCodec->ch_layout.nb_channels > 0) {
      m_audio = audio;
      m_audio->begin(m_audioCodec->sample_rate, m_audioCodec->ch_layout.nb_channels);
    } else {
      avcodec_free_context(&m_audioCodec);
    }
  }

  m_pending = av_frame_alloc();
  m_shown = av_frame_alloc();
  m_audioFrame = av_frame_alloc();
  m_packet = av_packet_alloc();
  // True when any of the four allocations failed.
  return !m_pending || !m_shown || !m_audioFrame || !m_packet;
}

// Milliseconds since the stream's start. A time_base of 1/90000, ts 180000 and start 90000 give
// 1000. Without a timestamp it estimates from the frames decoded so far; `m_frameCount` is raised
// after this call, so the first frame is 0 ms. Negative results become 0.
std::int64_t CMovie::frameMs(const AVFrame* frame) {
  const AVStream* stream = m_format->streams[m_videoStream];
  std::int64_t ts = frame->best_effort_timestamp;
  if (ts == AV_NOPTS_VALUE)
    return static_cast<std::int64_t>(static_cast<double>(m_frameCount) * m_frameDurationMs);
  if (stream->start_time != AV_NOPTS_VALUE) ts -= stream->start_time;
  return std::max<std::int64_t>(0, av_rescale_q(ts, stream->time_base, AVRational{1, 1000}));
}

bool CMovie::decodeNext() {
  for (;;) {
    const int received = avcodec_receive_frame(m_video, m_pending);
    if (received == 0) {
      m_pendingMs = frameMs(m_pending);
      ++m_frameCount;
      m_pendingValid = true;
      return true;
    }
    // `EAGAIN` means the decoder wants input. Once flushed, or on any other error, there are no
    // more frames.
    if (received != AVERROR(EAGAIN) || m_drained) return false;
    if (av_read_frame(m_format, m_packet) < 0) {
      // The end of the file: what the decoder still holds comes out after the flush.
      avcodec_send_packet(m_video, nullptr);
      m_drained = true;
      continue;
    }
    // Audio is decoded only as packets are read for video, so sound reaches the output in file
    // order, as far as video decoding has read.
    if (m_packet->stream_index == m_videoStream) {
      // A damaged packet is skipped; the decoder goes on with the next one.
      avcodec_send_packet(m_video, m_packet);
    } else if (m_packet->stream_index == m_audioStream) {
      handleAudio(m_packet);
    }
    // Unreferenced after every packet so `m_packet` can be reused.
    av_packet_unref(m_packet);
  }
}

// A packet the decoder refuses is dropped. Each decoded frame is interleaved into the reused
// `m_samples`, and `write` gets the count of sample frames, not of values.
void CMovie::handleAudio(AVPacket* packet) {
  if (!m_audioCodec || !m_audio || avcodec_send_packet(m_audioCodec, packet) < 0) return;
  while (avcodec_receive_frame(m_audioCodec, m_audioFrame) == 0) {
    const int channels = m_audioFrame->ch_layout.nb_channels;
    const int count = m_audioFrame->nb_samples;
    if (channels > 0 && count > 0 && convertibleSampleFormat(m_audioFrame->format)) {
      m_samples.resize(static_cast<std::size_t>(channels) * count);
      for (int i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
          m_samples[static_cast<std::size_t>(i) * channels + c] =
              sampleAt(*m_audioFrame, channels, i, c);
      m_audio->write(m_samples.data(), static_cast<std::size_t>(count));
    }
    av_frame_unref(m_audioFrame);
  }
}

// Shows the latest frame due at or before `ms` and skips earlier ones without converting them.
// With frames at 0, 40 and 80 and ms=90, it shows 0, then 40, then 80, decodes 120 into
// `m_pending` and stops with `m_endMs` = 120. Returns false when no video decoder is open.
bool CMovie::advanceTo(std::int64_t ms) {
  if (!m_video) return false;
  bool changed = false;
  for (;;) {
    if (!m_pendingValid) {
      if (m_endOfStream) break;
      if (!decodeNext()) {
        m_endOfStream = true;
        break;
      }
    }
    if (m_pendingMs > ms) break;
    std::swap(m_shown, m_pending);
    av_frame_unref(m_pending);
    m_pendingValid = false;
    m_shownValid = true;
    // `m_pendingMs` still holds the shown frame's time here. The duration is rounded, so 33.37 ms
    // adds 33.
    m_endMs = m_pendingMs + static_cast<std::int64_t>(m_frameDurationMs + 0.5);
    changed = true;
  }
  // A new frame forces `picture` to convert again.
  if (changed) m_pictureCurrent = false;
  return changed;
}

// Reuses the surface when it is already Rgb32 at this size. `create` returning true counts as
// failure. `sws_getCachedContext` keeps the scaler while its sizes and formats stay the same.
bool CMovie::picture(ISurface& target, std::int32_t width, std::int32_t height) {
  if (!m_shownValid || width <= 0 || height <= 0) return false;
  const bool sameSize = target.hasStorage() && target.getFormat() == Rgb32 &&
                        target.getWidth() == width && target.getHeight() == height;
  if (m_pictureCurrent && sameSize) return true;
  if (!sameSize && target.create(width, height, Rgb32, 0)) return false;
  m_scaler = sws_getCachedContext(m_scaler, m_shown->width, m_shown->height,
                                  static_cast<AVPixelFormat>(m_shown->format), width, height,
                                  AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!m_scaler) return false;
  // Locking and unlocking tells a surface that lives outside main memory to take the new rows.
  target.lock();
  std::uint8_t* planes[4] = {target.getLine(0), nullptr, nullptr, nullptr};
  int pitches[4] = {target.getPitch(), 0, 0, 0};
  sws_scale(m_scaler, m_shown->data, m_shown->linesize, 0, m_shown->height, planes, pitches);
  target.unlock();
  m_pictureCurrent = true;
  return true;
}

}  // namespace velmora
