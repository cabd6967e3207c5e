// The image cache: reference counts, the byte budget and eviction order.
#include <gtest/gtest.h>

#include <map>

#include "graphics/gdi_renderer.h"
#include "graphics/surface_manager.h"

namespace velmora {
namespace {

// Every "file" is a 10x10 Rgb32 picture (400 bytes); names starting with "missing" fail.
struct CacheFixture : ::testing::Test {
  CGdiRenderer renderer;
  std::map<std::string, int> loads;
  ImageFileLoader loader = [this](ISurface& surface, const std::string& name) {
    ++loads[name];
    if (name.rfind("missing", 0) == 0) return true;
    return surface.create(10, 10, Rgb32, 0);
  };
};

TEST_F(CacheFixture, ZeroBudgetKeepsNothing) {
  CSurfaceManager cache(&renderer, loader, 0);
  SurfacePtr first = cache.acquire("a.png");
  ASSERT_TRUE(first);
  EXPECT_EQ(cache.getTotal(), 400);
  EXPECT_EQ(cache.acquire("a.png"), first);  // in use: shared, counted
  EXPECT_EQ(cache.getReferenceCount(first), 2);
  cache.release(first);
  cache.release(first);
  EXPECT_EQ(cache.getTotal(), 0);
  EXPECT_TRUE(cache.getCache().empty());
  EXPECT_TRUE(cache.getActive().empty());
  cache.acquire("a.png");
  EXPECT_EQ(loads["a.png"], 2);
}

TEST_F(CacheFixture, ReleaseTwiceDoesNotUnderflow) {
  CSurfaceManager cache(&renderer, loader, 0);
  SurfacePtr a = cache.acquire("a.png");
  cache.release(a);
  cache.release(a);
  EXPECT_EQ(cache.getReferenceCount(a), 0);
  EXPECT_EQ(cache.getTotal(), 0);
  cache.release(std::make_shared<CSurface>());  // never held: ignored
}

TEST_F(CacheFixture, LargeBudgetReusesAndLeavesTheQueue) {
  CSurfaceManager cache(&renderer, loader, 1 << 20);
  SurfacePtr a = cache.acquire("a.png");
  cache.release(a);
  EXPECT_EQ(cache.getCache().count("a.png"), 1u);
  ASSERT_EQ(cache.getEvictionQueue().size(), 1u);
  EXPECT_EQ(cache.acquire("a.png"), a);
  EXPECT_EQ(loads["a.png"], 1);
  EXPECT_TRUE(cache.getEvictionQueue().empty());
  EXPECT_EQ(cache.getTotal(), 400);
}

TEST_F(CacheFixture, BudgetEvictsLeastRecentlyReleasedFirst) {
  // Room for two cached pictures.
  CSurfaceManager cache(&renderer, loader, 800);
  SurfacePtr a = cache.acquire("a"), b = cache.acquire("b");
  cache.release(b);
  cache.release(a);  // queue: b, a
  EXPECT_EQ(cache.getTotal(), 800);
  SurfacePtr c = cache.acquire("c");  // 800 fits the budget: nothing evicted before loading
  EXPECT_EQ(cache.getTotal(), 1200);
  SurfacePtr d = cache.acquire("d");  // over budget: b goes first, then the total fits
  EXPECT_EQ(cache.getCache().count("b"), 0u);
  EXPECT_EQ(cache.getCache().count("a"), 1u);
  EXPECT_EQ(cache.getTotal(), 1200);
  // Images in use are never evicted; releasing while over budget drops the image.
  cache.release(c);
  EXPECT_EQ(cache.getCache().count("c"), 0u);
  EXPECT_EQ(cache.getTotal(), 800);
  cache.acquire("a");
  EXPECT_EQ(loads["a"], 1);
  cache.clearCache();
  EXPECT_EQ(cache.getTotal(), 800);  // a and d are in use
}

TEST_F(CacheFixture, FailedLoadRecordsNothingAndDiscardForgets) {
  CSurfaceManager cache(&renderer, loader, 1 << 20);
  EXPECT_FALSE(cache.acquire("missing.png"));
  EXPECT_TRUE(cache.getActive().empty());
  EXPECT_EQ(cache.getTotal(), 0);
  SurfacePtr a = cache.acquire("a");
  cache.release(a);
  cache.discard("a");
  EXPECT_TRUE(cache.getCache().empty());
  EXPECT_TRUE(cache.getEvictionQueue().empty());
  EXPECT_EQ(cache.getTotal(), 0);
}

}  // namespace
}  // namespace velmora
