/*
 * Encodes interleaved 16-bit samples as one Ogg Vorbis stream in memory and returns true on
 * failure. Samples go to the analyser in chunks of 1024 frames; every finished block is encoded
 * and its packets are paged into out. A final empty write marks the end of the stream.
 */
#include "vorbis_encode.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace velmora {

namespace {

void appendPage(const ogg_page& page, std::vector<std::uint8_t>& out) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

bool encodeVorbis(const std::vector<std::int16_t>& samples, int channels, int rate, float quality,
                  std::vector<std::uint8_t>& out) {
  out.clear();
  // Only mono and stereo are accepted; out is already empty on this early return.
  if (channels < 1 || channels > 2) return true;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return true;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // A fixed serial number keeps the output the same from run to run.
  ogg_stream_init(&stream, 0x56454C4D);

  ogg_packet header;
  ogg_packet commentHeader;
  ogg_packet codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  // The three header packets are flushed onto pages of their own before any audio page.
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) appendPage(page, out);

  // A trailing partial frame is dropped. For 22050 mono samples the loop writes 21 chunks of 1024,
  // then 546, then signals the end.
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  constexpr std::size_t kChunk = 1024;
  std::size_t done = 0;
  bool endOfStream = false;
  while (!endOfStream) {
    const std::size_t count = std::min(kChunk, frames - done);
    if (count == 0) {
      // Writing zero frames tells libvorbis the input is over, so it emits the remaining blocks
      // and the end-of-stream packet.
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      // Each sample is scaled to a float in [-1, 1), the range the analyser expects.
      for (std::size_t i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = samples[(done + i) * static_cast<std::size_t>(channels) +
                                 static_cast<std::size_t>(c)] /
                         32768.0f;
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      done += count;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          appendPage(page, out);
          if (ogg_page_eos(&page) != 0) endOfStream = true;
        }
      }
    }
    // If pageout held back the last page, it is flushed here so the stream still ends.
    if (count == 0 && !endOfStream) {
      while (ogg_stream_flush(&stream, &page) != 0) appendPage(page, out);
      endOfStream = true;
    }
  }
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return false;
}

}  // namespace velmora
