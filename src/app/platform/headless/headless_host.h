// CHeadlessHost: the engine's view of a run without a window. Message boxes cannot wait for a
// player, so they are written to standard error; the random seed is fixed so runs repeat.
#pragma once

#include <cstdint>
#include <string>

#include "app/session/virtual_clock.h"
#include "engine/engine_host.h"
#include "platform/clock.h"
#include "platform/posix/posix_host_services.h"

namespace velmora {

class CHeadlessHost : public IEngineHost {
 public:
  CHeadlessHost(std::uint32_t seed, IClock& clock) : m_seed(seed), m_clock(clock) {}

  std::uint32_t randomSeed() override { return m_seed; }
  std::int64_t unixTime() override {
    return kVirtualEpoch + static_cast<std::int64_t>(m_clock.now() / 1000);
  }
  bool headless() const override { return true; }
  void setCaption(const std::string& utf8Title) override { m_caption = utf8Title; }
  void messageBox(const std::string& utf8Caption, const std::string& utf8Text) override;

  IHostServices& services() override { return m_services; }

  // The last caption the game set; a window would show it in its title bar.
  const std::string& caption() const { return m_caption; }

 private:
  CPosixHostServices m_services;
  std::uint32_t m_seed;
  IClock& m_clock;
  std::string m_caption;
};

}  // namespace velmora
