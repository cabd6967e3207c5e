// IBacklogHost: what the engine asks of the backlog, the pages the player has read. The engine
// opens and closes the paged view in the backlog state and steps through it with the scroll
// roles. CNullBacklogHost stands in while no backlog is attached: it never has a page, so the
// backlog state is never entered.
#pragma once

#include <set>
#include <string>

namespace velmora {

class IBacklogHost {
 public:
  virtual ~IBacklogHost() = default;

  // True when the backlog role may open the backlog (the `backlog` tag's `allow`).
  virtual bool allowed() = 0;
  // True when at least one page is stored.
  virtual bool hasPages() = 0;
  // The layers hidden while the backlog is shown (the `backlog` tag's `hide`).
  virtual const std::set<std::string>& hiddenLayers() const = 0;

  // Shows the newest page in the backlog message layer. True on failure (no such layer or no
  // page); the engine then leaves the backlog state again.
  [[nodiscard]] virtual bool open() = 0;
  // One frame of the backlog state, told whether the scroll-back and scroll-forward roles
  // triggered; true when the backlog asks to close (stepping forward past the last page).
  virtual bool step(bool scrollBack, bool scrollForward) = 0;
  // The backlog state ended: the paged view closes and the view goes back to its start.
  virtual void close() = 0;
};

class CNullBacklogHost final : public IBacklogHost {
 public:
  bool allowed() override { return true; }
  bool hasPages() override { return false; }
  const std::set<std::string>& hiddenLayers() const override { return m_noLayers; }
  bool open() override { return true; }
  bool step(bool /*scrollBack*/, bool /*scrollForward*/) override { return false; }
  void close() override {}

 private:
  std::set<std::string> m_noLayers;
};

}  // namespace velmora
