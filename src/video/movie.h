// CMovie: the decoder of a full-window movie, through FFmpeg (libavformat, libavcodec,
// libswscale). The file is read through the game's file layer by a custom I/O context, so FFmpeg
// never opens a path itself; only the "file" protocol is whitelisted and every nested open a
// container might ask for (playlists, references to other files) is refused. Frames are timed
// on the caller's clock: `advanceTo` decodes up to the frame due at that many milliseconds after
// the start and converts only the one to be shown.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/surface.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace velmora {

class CFile;
class IMovieAudio;

class CMovie {
 public:
  CMovie();
  ~CMovie();
  CMovie(const CMovie&) = delete;
  CMovie& operator=(const CMovie&) = delete;

  // Opens the movie in `file` and its first video stream; `audio` (may be null) receives the
  // first audio stream's samples. True when it is no movie FFmpeg can decode.
  [[nodiscard]] bool open(std::shared_ptr<CFile> file, IMovieAudio* audio);

  std::int32_t width() const { return m_width; }
  std::int32_t height() const { return m_height; }
  // The preferred width / height (the pixel aspect ratio applied).
  double aspectRatio() const { return m_aspect; }

  // Decodes up to the frame due at `ms` after the start. True when the picture changed.
  bool advanceTo(std::int64_t ms);
  // True once the last frame has been shown for its duration.
  bool finished(std::int64_t ms) const { return m_endOfStream && !m_pendingValid && ms >= m_endMs; }
  // Writes the shown frame into `target` as Rgb32 at width x height, scaled; only when the
  // frame or the size changed since the last call. False before the first frame or when the
  // picture cannot be made.
  bool picture(ISurface& target, std::int32_t width, std::int32_t height);

 private:
  // Decodes the next video frame into m_pending; false at the end of the stream.
  bool decodeNext();
  void handleAudio(AVPacket* packet);
  std::int64_t frameMs(const AVFrame* frame);
  void close();

  struct SIo;
  std::unique_ptr<SIo> m_io;
  AVFormatContext* m_format = nullptr;
  AVCodecContext* m_video = nullptr;
  AVCodecContext* m_audioCodec = nullptr;
  int m_videoStream = -1;
  int m_audioStream = -1;
  IMovieAudio* m_audio = nullptr;
  AVFrame* m_pending = nullptr;
  bool m_pendingValid = false;
  std::int64_t m_pendingMs = 0;
  AVFrame* m_shown = nullptr;
  bool m_shownValid = false;
  AVFrame* m_audioFrame = nullptr;
  AVPacket* m_packet = nullptr;
  SwsContext* m_scaler = nullptr;
  bool m_endOfStream = false;
  bool m_drained = false;
  std::int64_t m_endMs = 0;
  std::int64_t m_frameCount = 0;
  double m_frameDurationMs = 40.0;
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  double m_aspect = 1.0;
  bool m_pictureCurrent = false;
  std::vector<std::int16_t> m_samples;
};

}  // namespace velmora
