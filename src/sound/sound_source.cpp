#include "sound/sound_source.h"

#include <string_view>

namespace velmora {

std::string continuationName(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < base) dot = name.size();
  if (dot - base < 2 || name.compare(dot - 2, 2, "_a") != 0) return {};
  std::string loop = name;
  loop[dot - 1] = 'b';
  return loop;
}

bool continueWithLoopPart(ISound& sound, const std::shared_ptr<CFile>& file) {
  const std::string loopName = continuationName(file->name());
  if (loopName.empty()) return true;
  std::shared_ptr<CFile> loop = file->clone(false);
  if (!loop || loop->open(loopName)) return true;
  // Both sources open transactionally: a loop part that is there but cannot be decoded leaves
  // the sound on the intro, at its end, so the stream ends instead of restarting the intro.
  return sound.open(loop);
}

std::uint32_t loopPartSize(ISound& probe, const CFile& file) {
  const std::string loopName = continuationName(file.name());
  if (loopName.empty()) return 0;
  std::shared_ptr<CFile> loop = file.clone(false);
  if (!loop || loop->open(loopName)) return 0;
  if (probe.open(loop)) return 0;
  return probe.getDataSize();
}

}  // namespace velmora
