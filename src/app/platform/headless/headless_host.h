// CHeadlessHost: the engine's view of a run without a window. Message boxes cannot wait for a
// player, so they are written to standard error; the random seed is fixed so runs repeat.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine_host.h"

namespace velmora {

class CHeadlessHost : public IEngineHost {
 public:
  explicit CHeadlessHost(std::uint32_t seed) : m_seed(seed) {}

  std::uint32_t randomSeed() override { return m_seed; }
  bool headless() const override { return true; }
  void setCaption(const std::string& utf8Title) override { m_caption = utf8Title; }
  void messageBox(const std::string& utf8Caption, const std::string& utf8Text) override;

  // The last caption the game set; a window would show it in its title bar.
  const std::string& caption() const { return m_caption; }

 private:
  std::uint32_t m_seed;
  std::string m_caption;
};

}  // namespace velmora
