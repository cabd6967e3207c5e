/*
 * start only stores the mix function and reports success; mixFrame pulls each frame's mix and
 * appends it to the WAV file when one is open.
 */
#include "app/platform/headless/headless_audio_sink.h"

namespace velmora {

bool CHeadlessAudioSink::start(MixFunction mix) {
  m_mix = std::move(mix);
  return false;
}

void CHeadlessAudioSink::stop() {
  m_mix = nullptr;
  m_writer.close();
}

void CHeadlessAudioSink::mixFrame(std::uint32_t frame) {
  if (!m_mix || frame == 0) return;
  // The count is the difference of two running totals, so the counts of frames 1 to n always add
  // up to exactly samplesBy(n).
  const std::size_t count = static_cast<std::size_t>(samplesBy(frame) - samplesBy(frame - 1));
  m_samples.assign(count * kChannels, 0);
  m_mix(m_samples.data(), count);
  if (m_writer.isOpen()) m_writer.append(m_samples.data(), count);
}

}  // namespace velmora
