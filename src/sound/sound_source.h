// ISound: a sound file turned into a stream of PCM bytes that a player pulls from. The source
// keeps the file object it was opened on; when its data runs out and the file's stem ends in
// "_a", the stream continues with the matching "_b" file (an intro followed by its loop).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "files/file.h"

namespace velmora {

class ISound {
 public:
  virtual ~ISound() = default;
  // False on success. The source shares ownership of the file. A failed open leaves the source
  // as it was.
  [[nodiscard]] virtual bool open(std::shared_ptr<CFile> file) = 0;
  // Up to `bytes` PCM bytes; the number delivered (0 at the end; see each source for closed).
  virtual std::int32_t read(void* buffer, std::int32_t bytes) = 0;
  // Back to the first sample of the data (of the "_b" file once the stream has moved there).
  virtual void rewind() = 0;
  virtual std::uint32_t getSampleRate() = 0;
  virtual std::uint16_t getBitsPerSample() = 0;
  virtual std::uint16_t getChannels() = 0;
  virtual std::uint32_t getDataSize() = 0;
  // PCM bytes of the "_b" file that follows this "_a" file; 0 when there is none.
  virtual std::uint32_t getContinuationSize() = 0;
};

// The name of the loop part that follows `name`: its stem's final "_a" replaced by "_b", the
// extension kept ("title_a.ogg" gives "title_b.ogg"). Empty when the stem does not end in "_a".
std::string continuationName(const std::string& name);

// Moves `sound` onto the loop part of `file`: opens the "_b" name in a new file object of the
// same kind and re-opens the sound on it. When the "_b" file opens but cannot be decoded, the
// sound stays where it was (sources leave their state alone when `open` fails). True when the
// sound did not move.
bool continueWithLoopPart(ISound& sound, const std::shared_ptr<CFile>& file);

// The data size of the loop part that follows `file`, decoded by `probe` (a fresh source of the
// same kind); 0 when the name has none or it does not open.
std::uint32_t loopPartSize(ISound& probe, const CFile& file);

}  // namespace velmora
