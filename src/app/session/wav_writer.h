// CWavWriter: a RIFF WAVE file of 16-bit stereo PCM at 44100 Hz, written as the samples come.
// The header's sizes are patched after every append, so the file on disk is a valid WAV file at
// any moment, however the run ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace velmora {

class CWavWriter {
 public:
  CWavWriter() = default;
  ~CWavWriter();
  CWavWriter(const CWavWriter&) = delete;
  CWavWriter& operator=(const CWavWriter&) = delete;

  // Creates (or empties) the file and writes the header of an empty sound; true on failure.
  [[nodiscard]] bool open(const std::string& path);
  // Appends `frames` stereo sample frames; true on failure.
  bool append(const std::int16_t* samples, std::size_t frames);
  void close();
  bool isOpen() const { return m_file != nullptr; }

 private:
  bool writeHeader();

  std::FILE* m_file = nullptr;
  std::uint32_t m_dataBytes = 0;
};

}  // namespace velmora
