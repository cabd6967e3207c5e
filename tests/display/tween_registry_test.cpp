// CTweenRegistry: ids, creation order, stop and finish, and tweens registered while it updates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display/tween_registry.h"

namespace velmora {
namespace {

// A tween that logs its updates into a shared journal and ends after a set number of them.
class CScriptedTween : public ITween {
 public:
  // The journal is held by reference and must outlive the tween; lifetime is the number of updates
  // it logs before ending, and onEnd is optional.
  CScriptedTween(std::string name, std::vector<std::string>& journal, int lifetime,
                 std::function<void()> onEnd = {})
      : m_name(std::move(name)),
        m_journal(journal),
        m_lifetime(lifetime),
        m_onEnd(std::move(onEnd)) {}
  // Logging "~name" on destruction lets the tests see exactly when the registry destroys a tween
  // relative to the other tweens' updates.
  ~CScriptedTween() override { m_journal.push_back("~" + m_name); }

  // Once ended, it returns true without logging. Otherwise it logs and counts down, and ends on
  // the update that brings the count to zero. With lifetime 2, the first update logs and returns
  // false, and the second logs, runs onEnd and returns true.
  bool update(std::uint32_t) override {
    if (m_ended) return true;
    m_journal.push_back(m_name);
    if (--m_lifetime > 0) return false;
    m_ended = true;
    if (m_onEnd) m_onEnd();
    return true;
  }
  // Stop logs only while the tween is still running and never runs onEnd, unlike finish.
  void stop() override {
    if (!m_ended) m_journal.push_back("stop " + m_name);
    m_ended = true;
  }
  // Finish ends the tween the way a natural end does, onEnd included, and is a no-op once the
  // tween has ended.
  void finish() override {
    if (m_ended) return;
    m_journal.push_back("finish " + m_name);
    m_ended = true;
    if (m_onEnd) m_onEnd();
  }

 private:
  std::string m_name;
  std::vector<std::string>& m_journal;
  int m_lifetime;
  std::function<void()> m_onEnd;
  // This flag makes every later update, stop or finish silent, so each tween ends at most once.
  bool m_ended = false;
};

using Journal = std::vector<std::string>;

TEST(TweenRegistry, UpdatesInCreationOrderAndDestroysEndedTweens) {
  Journal journal;
  CTweenRegistry registry;
  const auto a = registry.registerTween(std::make_unique<CScriptedTween>("a", journal, 2));
  const auto b = registry.registerTween(std::make_unique<CScriptedTween>("b", journal, 1));
  const auto c = registry.registerTween(std::make_unique<CScriptedTween>("c", journal, 3));
  EXPECT_TRUE(a > 0 && a < b && b < c);
  registry.update(1000);
  registry.update(1016);
  // Frame 1000: a counts 2→1, b ends and is destroyed at once ("~b" before "c"), c counts 3→2.
  // Frame 1016: a ends and goes, c counts 2→1.
  EXPECT_EQ((Journal{"a", "b", "~b", "c", "a", "~a", "c"}), journal);
  EXPECT_FALSE(registry.isTweenActive(a));
  EXPECT_FALSE(registry.isTweenActive(b));
  EXPECT_TRUE(registry.isTweenActive(c));
  EXPECT_EQ(nullptr, registry.getTween(a));
  EXPECT_NE(nullptr, registry.getTween(c));
  // Ids are never reused.
  EXPECT_GT(registry.registerTween(std::make_unique<CScriptedTween>("d", journal, 1)), c);
}

TEST(TweenRegistry, StopAndFinishActNowAndTheTweenGoesAtTheNextUpdate) {
  Journal journal;
  CTweenRegistry registry;
  const auto a = registry.registerTween(std::make_unique<CScriptedTween>("a", journal, 5));
  const auto b = registry.registerTween(std::make_unique<CScriptedTween>("b", journal, 5));
  registry.stopTween(a);
  registry.finishTween(b);
  // Ids the registry never issued are ignored.
  registry.finishTween(12345);
  registry.stopTween(-1);
  EXPECT_TRUE(registry.isTweenActive(a));
  EXPECT_TRUE(registry.isTweenActive(b));
  registry.update(1000);
  // The stopped and finished tweens log nothing in this update, because their update returns true
  // while ended, and they are destroyed in creation order.
  EXPECT_EQ((Journal{"stop a", "finish b", "~a", "~b"}), journal);
  EXPECT_EQ(0u, registry.size());
}

TEST(TweenRegistry, TweensRegisteredDuringAnUpdateStartInTheNextOne) {
  Journal journal;
  CTweenRegistry registry;
  std::int32_t registeredId = 0;
  registry.registerTween(std::make_unique<CScriptedTween>("a", journal, 1, [&] {
    registeredId = registry.registerTween(std::make_unique<CScriptedTween>("late", journal, 1));
    // Visible at once to lookups, though it waits for the next frame to move.
    EXPECT_TRUE(registry.isTweenActive(registeredId));
  }));
  registry.registerTween(std::make_unique<CScriptedTween>("b", journal, 2));
  registry.update(1000);
  // "late" was registered inside a's completion, so frame 1000 does not update it.
  EXPECT_EQ((Journal{"a", "~a", "b"}), journal);
  EXPECT_TRUE(registry.isTweenActive(registeredId));
  journal.clear();
  registry.update(1016);
  // It runs after b because it was created later.
  EXPECT_EQ((Journal{"b", "~b", "late", "~late"}), journal);
  EXPECT_EQ(0u, registry.size());
}

TEST(TweenRegistry, ACompletionMayStopOrFinishOtherTweensDuringTheUpdate) {
  Journal journal;
  CTweenRegistry registry;
  std::int32_t second = 0;
  std::int32_t third = 0;
  const auto first = registry.registerTween(std::make_unique<CScriptedTween>("a", journal, 1, [&] {
    registry.finishTween(second);
    registry.stopTween(third);
  }));
  second = registry.registerTween(std::make_unique<CScriptedTween>("b", journal, 9));
  third = registry.registerTween(std::make_unique<CScriptedTween>("c", journal, 9));
  registry.update(1000);
  // a's completion logs "finish b" and "stop c" from inside a's update. Then b and c end silently
  // in the same update, so all three go in one frame.
  EXPECT_EQ((Journal{"a", "finish b", "stop c", "~a", "~b", "~c"}), journal);
  EXPECT_FALSE(registry.isTweenActive(first));
  EXPECT_EQ(0u, registry.size());
}

// A tween whose destruction reaches back into the registry, as a tween holding the last
// reference to its layer does when that layer's destructor stops the layer's tweens.
class CReachingTween : public ITween {
 public:
  // Both members are references, and "others" is filled after construction, so the destructor sees
  // the full list, its own id included.
  CReachingTween(CTweenRegistry& registry, std::vector<std::int32_t>& others)
      : m_registry(registry), m_others(others) {}
  // Stops every listed id, including tweens already destroyed and this tween itself.
  ~CReachingTween() override {
    for (std::int32_t id : m_others) m_registry.stopTween(id);
  }
  bool update(std::uint32_t) override { return true; }
  void stop() override {}
  void finish() override {}

 private:
  CTweenRegistry& m_registry;
  std::vector<std::int32_t>& m_others;
};

TEST(TweenRegistry, DestroyingATweenMayStopOthersIncludingEndedOnes) {
  Journal journal;
  CTweenRegistry registry;
  std::vector<std::int32_t> others;
  others.push_back(registry.registerTween(std::make_unique<CScriptedTween>("a", journal, 1)));
  const auto reaching = registry.registerTween(std::make_unique<CReachingTween>(registry, others));
  others.push_back(reaching);
  others.push_back(registry.registerTween(std::make_unique<CScriptedTween>("c", journal, 9)));
  registry.update(1000);
  // others is {a, reaching, c}. a ends and goes first. Destroying reaching then stops a (gone),
  // itself and c, which logs "stop c". c's own update then returns true silently, and it is
  // destroyed.
  EXPECT_EQ((Journal{"a", "~a", "stop c", "~c"}), journal);
  EXPECT_EQ(0u, registry.size());
}

}  // namespace
}  // namespace velmora
