/*
 * Writes a test AVI: a Motion JPEG stream of solid-colour frames and, optionally, a mono PCM sine.
 * `SMovieOutput` holds every FFmpeg object, so each early return frees them in its destructor.
 * `writeSolidMovie` sets up the encoders and streams, opens the file and writes the header. For
 * each colour it fills one full-range 4:2:0 frame, encodes it and writes the tone samples for that
 * frame's time. It then flushes both encoders and writes the trailer. Every function here returns
 * true on failure.
 */
#include "video/movie_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <cmath>
#include <numbers>

namespace velmora {

namespace {

// Everything one write needs, freed in one place whatever step failed.
struct SMovieOutput {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  // The tone's stream, when there is one.
  AVCodecContext* audioCodec = nullptr;
  AVFrame* audioFrame = nullptr;

  // `pb` is closed only when `avio_open` succeeded; the free functions accept null pointers.
  ~SMovieOutput() {
    av_frame_free(&audioFrame);
    avcodec_free_context(&audioCodec);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format) {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Sends one frame (null: the end) to `encoder` and writes every packet it gives back.
  bool encode(AVCodecContext* encoder, AVStream* stream, AVFrame* input) {
    // Receiving stops without error at `EAGAIN` (more input wanted) or `AVERROR_EOF` (flushed).
    // Timestamps are rescaled because the muxer may change the stream's time base when the header
    // is written.
    if (avcodec_send_frame(encoder, input) < 0) return true;
    for (;;) {
      const int received = avcodec_receive_packet(encoder, packet);
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return false;
      if (received < 0) return true;
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0) return true;
    }
  }
};

// Full-range Y, Cb, Cr of an sRGB colour (JPEG's conversion).
void toYCbCr(std::uint32_t rgb, std::uint8_t& y, std::uint8_t& cb, std::uint8_t& cr) {
  // Pure red 0xFF0000 gives y 76, cb 85 and cr 255; 128 + 127.5 rounds to 255.5 and is clamped.
  const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  auto clamp = [](double v) {
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v + 0.5);
  };
  y = clamp(0.299 * r + 0.587 * g + 0.114 * b);
  cb = clamp(128 - 0.168736 * r - 0.331264 * g + 0.5 * b);
  cr = clamp(128 + 0.5 * r - 0.418688 * g - 0.081312 * b);
}

// A mono 16-bit PCM stream for the tone. True on failure.
bool addToneStream(SMovieOutput& out, AVStream*& stream) {
  // The codec context is stored in `out` right away, so a later failure still frees it.
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
  if (!encoder) return true;
  stream = avformat_new_stream(out.format, nullptr);
  out.audioCodec = avcodec_alloc_context3(encoder);
  if (!stream || !out.audioCodec) return true;
  out.audioCodec->sample_fmt = AV_SAMPLE_FMT_S16;
  out.audioCodec->sample_rate = kMovieToneRate;
  av_channel_layout_default(&out.audioCodec->ch_layout, 1);
  // A time base of one sample lets each frame's pts be its first sample's index.
  out.audioCodec->time_base = AVRational{1, kMovieToneRate};
  if (avcodec_open2(out.audioCodec, encoder, nullptr) < 0) return true;
  if (avcodec_parameters_from_context(stream->codecpar, out.audioCodec) < 0) return true;
  stream->time_base = out.audioCodec->time_base;
  out.audioFrame = av_frame_alloc();
  return out.audioFrame == nullptr;
}

// Samples [first, first + count) of the tone as one frame. True on failure.
bool writeTone(SMovieOutput& out, AVStream* stream, std::int32_t toneHz, std::int64_t first,
               int count) {
  // One frame is reused: unref drops the previous buffer, and a fresh buffer is taken for each
  // call.
  AVFrame* frame = out.audioFrame;
  av_frame_unref(frame);
  frame->format = AV_SAMPLE_FMT_S16;
  frame->sample_rate = kMovieToneRate;
  frame->nb_samples = count;
  if (av_channel_layout_copy(&frame->ch_layout, &out.audioCodec->ch_layout) < 0 ||
      av_frame_get_buffer(frame, 0) < 0)
    return true;
  auto* samples = reinterpret_cast<std::int16_t*>(frame->data[0]);
  for (int i = 0; i < count; ++i) {
    // Time comes from the absolute sample index, so the sine runs on without a break across
    // frames. An amplitude of 8192 is a quarter of full scale.
    const double t = static_cast<double>(first + i) / kMovieToneRate;
    samples[i] =
        static_cast<std::int16_t>(std::lrint(8192.0 * std::sin(2 * std::numbers::pi * toneHz * t)));
  }
  frame->pts = first;
  return out.encode(out.audioCodec, stream, frame);
}

}  // namespace

bool writeSolidMovie(const std::string& path, std::int32_t width, std::int32_t height,
                     std::int32_t framesPerSecond, const std::vector<std::uint32_t>& colours,
                     std::int32_t toneHz) {
  // A tone of 0 means no sound stream. An empty `colours` writes a file with a header, no frames
  // and a trailer.
  if (width <= 0 || height <= 0 || framesPerSecond <= 0 || toneHz < 0) return true;
  SMovieOutput out;
  // The AVI muxer is used whatever the path's extension.
  if (avformat_alloc_output_context2(&out.format, nullptr, "avi", path.c_str()) < 0) return true;
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  if (!encoder) return true;
  AVStream* stream = avformat_new_stream(out.format, nullptr);
  out.codec = avcodec_alloc_context3(encoder);
  if (!stream || !out.codec) return true;
  out.codec->width = width;
  out.codec->height = height;
  // Full-range YUV, matching the full-range values `toYCbCr` gives.
  out.codec->pix_fmt = AV_PIX_FMT_YUVJ420P;
  // A time base of one frame makes each frame's pts its index.
  out.codec->time_base = AVRational{1, framesPerSecond};
  out.codec->framerate = AVRational{framesPerSecond, 1};
  out.codec->thread_count = 1;
  if (out.format->oformat->flags & AVFMT_GLOBALHEADER)
    out.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(out.codec, encoder, nullptr) < 0) return true;
  if (avcodec_parameters_from_context(stream->codecpar, out.codec) < 0) return true;
  stream->time_base = out.codec->time_base;
  AVStream* toneStream = nullptr;
  if (toneHz > 0 && addToneStream(out, toneStream)) return true;
  if (avio_open(&out.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return true;
  if (avformat_write_header(out.format, nullptr) < 0) return true;

  out.frame = av_frame_alloc();
  out.packet = av_packet_alloc();
  if (!out.frame || !out.packet) return true;
  out.frame->format = out.codec->pix_fmt;
  out.frame->width = width;
  out.frame->height = height;
  // The buffer is allocated once. Each loop pass makes it writable, since the encoder may still
  // hold a reference to the previous frame's data.
  if (av_frame_get_buffer(out.frame, 0) < 0) return true;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    if (av_frame_make_writable(out.frame) < 0) return true;
    std::uint8_t y, cb, cr;
    toYCbCr(colours[i], y, cb, cr);
    for (int row = 0; row < height; ++row)
      for (int x = 0; x < width; ++x) out.frame->data[0][row * out.frame->linesize[0] + x] = y;
    // Chroma is half size, rounded up: a width of 5 has 3 chroma columns.
    for (int row = 0; row < (height + 1) / 2; ++row) {
      for (int x = 0; x < (width + 1) / 2; ++x) {
        out.frame->data[1][row * out.frame->linesize[1] + x] = cb;
        out.frame->data[2][row * out.frame->linesize[2] + x] = cr;
      }
    }
    out.frame->pts = static_cast<std::int64_t>(i);
    if (out.encode(out.codec, stream, out.frame)) return true;
    if (toneStream) {
      // The tone's samples of this picture's time, written next to it.
      const auto first = static_cast<std::int64_t>(i) * kMovieToneRate / framesPerSecond;
      const auto next = static_cast<std::int64_t>(i + 1) * kMovieToneRate / framesPerSecond;
      if (writeTone(out, toneStream, toneHz, first, static_cast<int>(next - first))) return true;
    }
  }
  // A null frame flushes each encoder in turn; the trailer goes last.
  if (out.encode(out.codec, stream, nullptr)) return true;
  if (toneStream && out.encode(out.audioCodec, toneStream, nullptr)) return true;
  return av_write_trailer(out.format) < 0;
}

}  // namespace velmora
