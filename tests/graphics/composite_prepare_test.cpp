// The vectorised resampling of prepareImage, and the row-by-row drawing of transformed images,
// give exactly the plain loop's bytes: seeded random images (with and without alpha, with masks
// and clips) under rotations, scales, mirrors and fractional translations, including matrices so
// extreme that rows have no interior at all, drawn in every blend mode onto both target formats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "graphics/composite.h"
#include "graphics/prepare.h"
#include "graphics/row_workers.h"
#include "graphics/surface.h"
#include "graphics/transformed_draw.h"

namespace velmora {
namespace {

// Random bytes with the extremes 0 and 255 over-represented, so saturation and exact hits occur.
void fillRandom(ISurface& surface, std::mt19937& random) {
  std::uniform_int_distribution<int> byte(0, 255);
  const std::int32_t rowBytes = surface.getWidth() * surface.getBytesPerPixel();
  for (std::int32_t y = 0; y < surface.getHeight(); ++y) {
    std::uint8_t* row = surface.getLine(y);
    for (std::int32_t i = 0; i < rowBytes; ++i) {
      const int pick = byte(random) % 8;
      row[i] = static_cast<std::uint8_t>(pick == 0 ? 0 : pick == 1 ? 255 : byte(random));
    }
  }
}

CMatrix2D randomMatrix(std::mt19937& random, int kind) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  CMatrix2D m;
  m.translate(unit(random) * 60.0f - 20.0f, unit(random) * 60.0f - 20.0f);
  switch (kind % 6) {
    case 0:  // rotation about a corner
      m.rotate(unit(random) * 6.2831853f);
      break;
    case 1:  // enlargement, sometimes mirrored
      m.scale((unit(random) < 0.5f ? -1.0f : 1.0f) * (1.0f + unit(random) * 3.0f),
              1.0f + unit(random) * 3.0f);
      break;
    case 2:  // reduction, mirrored vertically
      m.scale(0.2f + unit(random) * 0.7f, -(0.2f + unit(random) * 0.7f));
      break;
    case 3:  // rotation with scale
      m.rotate(unit(random) * 6.2831853f);
      m.scale(0.5f + unit(random) * 2.0f, 0.5f + unit(random) * 2.0f);
      break;
    case 4:  // a shear-like skew through a non-uniform scale of a rotated image
      m.scale(2.5f, 0.4f);
      m.rotate(unit(random) * 6.2831853f);
      break;
    default:  // so thin that most rows have no interior run
      m.scale(unit(random) * 1e-3f + 1e-6f, 30.0f);
      break;
  }
  return m;
}

const char* levelName(SimdLevel level) {
  return level == SimdLevel::kAvx512 ? "avx512" : level == SimdLevel::kAvx2 ? "avx2" : "sse2";
}

void expectSamePrepared(const CPreparedImage& expected, const CPreparedImage& actual,
                        const char* what) {
  ASSERT_EQ(static_cast<bool>(expected.surface), static_cast<bool>(actual.surface)) << what;
  if (!expected.surface) return;
  EXPECT_EQ(expected.left, actual.left) << what;
  EXPECT_EQ(expected.top, actual.top) << what;
  const ISurface& a = *expected.surface;
  const ISurface& b = *actual.surface;
  ASSERT_EQ(a.getWidth(), b.getWidth()) << what;
  ASSERT_EQ(a.getHeight(), b.getHeight()) << what;
  ASSERT_EQ(a.getFormat(), b.getFormat()) << what;
  const std::size_t rowBytes = static_cast<std::size_t>(a.getWidth()) * a.getBytesPerPixel();
  for (std::int32_t y = 0; y < a.getHeight(); ++y)
    ASSERT_EQ(std::memcmp(a.getLine(y), b.getLine(y), rowBytes), 0) << what << " row " << y;
}

TEST(CompositePrepare, VectorisedResamplingMatchesPlainLoop) {
  std::mt19937 random(20261214);
  std::uniform_int_distribution<int> side(1, 48);
  for (int trial = 0; trial < 300; ++trial) {
    const std::int32_t format = trial % 2 == 0 ? Argb32 : Rgb32;
    auto image = std::make_shared<CSurface>();
    ASSERT_FALSE(image->create(side(random), side(random), format, 0));
    fillRandom(*image, random);
    CSurface mask;
    const bool withMask = trial % 3 == 0;
    if (withMask) {
      ASSERT_FALSE(mask.create(image->getWidth(), image->getHeight(), Gray8, 0));
      fillRandom(mask, random);
    }
    // Every fourth trial shows a clipped part of the image.
    CRect clip;
    if (trial % 4 == 1) {
      std::uniform_int_distribution<int> offset(0, 6);
      clip = CRect(offset(random), offset(random), 1 + side(random), 1 + side(random));
    }
    const CMatrix2D world = randomMatrix(random, trial);
    const CPreparedImage plain =
        prepareImageAt(SimdLevel::kNone, image, withMask ? &mask : nullptr, clip, world, 160, 120);
    for (SimdLevel level : {SimdLevel::kSse2, SimdLevel::kAvx2, SimdLevel::kAvx512}) {
      if (!simdLevelSupported(level)) continue;
      const CPreparedImage fast =
          prepareImageAt(level, image, withMask ? &mask : nullptr, clip, world, 160, 120);
      expectSamePrepared(plain, fast, levelName(level));
      if (HasFatalFailure()) FAIL() << "trial " << trial;
    }
  }
}

// An image larger than the target, scaled up and rotated, so that rows are long runs cut by the
// target's edges as the sprites of a scene are.
TEST(CompositePrepare, LongRunsClippedByTheTargetMatch) {
  std::mt19937 random(7);
  auto image = std::make_shared<CSurface>();
  ASSERT_FALSE(image->create(300, 200, Argb32, 0));
  fillRandom(*image, random);
  CMatrix2D world;
  world.translate(-40.5f, -30.25f);
  world.rotate(0.3f);
  world.scale(1.7f, 1.3f);
  const CPreparedImage plain =
      prepareImageAt(SimdLevel::kNone, image, nullptr, CRect(), world, 320, 240);
  ASSERT_TRUE(plain.surface);
  for (SimdLevel level : {SimdLevel::kSse2, SimdLevel::kAvx2, SimdLevel::kAvx512}) {
    if (!simdLevelSupported(level)) continue;
    expectSamePrepared(plain, prepareImageAt(level, image, nullptr, CRect(), world, 320, 240),
                       "long runs");
  }
}

// drawTransformedImageAt on a copy of `target` against prepareImageAt with the plain loop followed
// by drawPreparedImage, at every level the processor has (kNone included: the span skipping and
// the row pieces are the same at every level).
void expectSameDrawing(const CSurface& target, const SurfacePtr& image, const ISurface* mask,
                       const CRect& clip, const CMatrix2D& world, std::int32_t mode, float alpha,
                       std::uint32_t colorKey, const std::string& what,
                       CRowWorkers* workers = nullptr) {
  CSurface expected;
  ASSERT_FALSE(expected.create(target.getWidth(), target.getHeight(), target.getFormat(), 0));
  const std::size_t bytes = static_cast<std::size_t>(target.getPitch()) * target.getHeight();
  std::memcpy(expected.getLine(0), target.getLine(0), bytes);
  const CPreparedImage prepared = prepareImageAt(SimdLevel::kNone, image, mask, clip, world,
                                                 target.getWidth(), target.getHeight());
  drawPreparedImage(expected, prepared, mode, alpha, colorKey);
  // Only a resampled copy is drawn row by row; the rest is left to the prepared path.
  const bool resampled = prepared.surface && prepared.surface != image;
  for (SimdLevel level :
       {SimdLevel::kNone, SimdLevel::kSse2, SimdLevel::kAvx2, SimdLevel::kAvx512}) {
    if (!simdLevelSupported(level)) continue;
    CSurface actual;
    ASSERT_FALSE(actual.create(target.getWidth(), target.getHeight(), target.getFormat(), 0));
    std::memcpy(actual.getLine(0), target.getLine(0), bytes);
    const bool drawn = drawTransformedImageAt(level, actual, *image, mask, clip, world, mode, alpha,
                                              colorKey, workers);
    if (!drawn) {
      EXPECT_TRUE(image->getFormat() == Gray8 || (prepared.surface && !resampled)) << what;
      continue;
    }
    EXPECT_TRUE(image->getFormat() != Gray8 && (!prepared.surface || resampled)) << what;
    for (std::int32_t y = 0; y < target.getHeight(); ++y) {
      ASSERT_EQ(std::memcmp(expected.getLine(y), actual.getLine(y),
                            static_cast<std::size_t>(target.getPitch())),
                0)
          << what << " at level " << static_cast<int>(level) << ", row " << y;
    }
  }
}

TEST(CompositePrepare, RowByRowDrawingMatchesPrepareThenBlit) {
  std::mt19937 random(19);
  std::uniform_int_distribution<int> side(1, 48);
  std::uniform_int_distribution<int> byte(0, 255);
  const std::int32_t imageFormats[] = {Argb32, Rgb32, Argb32, Gray8};
  for (int trial = 0; trial < 400; ++trial) {
    auto image = std::make_shared<CSurface>();
    ASSERT_FALSE(image->create(side(random), side(random), imageFormats[trial % 4], 0));
    fillRandom(*image, random);
    CSurface mask;
    const bool withMask = trial % 3 == 0;
    if (withMask) {
      ASSERT_FALSE(mask.create(image->getWidth(), image->getHeight(), Gray8, 0));
      fillRandom(mask, random);
    }
    CRect clip;
    if (trial % 5 == 1) {
      std::uniform_int_distribution<int> offset(0, 6);
      clip = CRect(offset(random), offset(random), 1 + side(random), 1 + side(random));
    }
    // Mostly transformed; every seventh a pure translation, which is not drawn row by row.
    CMatrix2D world = randomMatrix(random, trial);
    if (trial % 7 == 3) world = CMatrix2D(), world.translate(3.0f, -2.0f);
    CSurface target;
    ASSERT_FALSE(target.create(96, 72, trial % 2 == 0 ? Rgb32 : Argb32, 0));
    fillRandom(target, random);
    // Modes 0..4 and one outside them; the key is 0 (which a zero pixel matches) or random.
    const std::int32_t mode = trial % 6 == 5 ? 9 : trial % 6;
    const std::uint32_t colorKey = trial % 4 < 2 ? 0u : static_cast<std::uint32_t>(random());
    const float alphas[] = {255.0f, 254.6f, static_cast<float>(byte(random)), 0.2f};
    const float alpha = alphas[trial % 4];
    expectSameDrawing(target, image, withMask ? &mask : nullptr, clip, world, mode, alpha, colorKey,
                      "trial " + std::to_string(trial));
    if (HasFatalFailure()) return;
  }
}

// Rows longer than the piece drawn at once, cut by the target's edges, over a target that keeps
// coverage and one that does not; drawn by one thread and with the rows shared by three.
TEST(CompositePrepare, RowByRowDrawingOfWideRowsMatches) {
  std::mt19937 random(600);
  auto image = std::make_shared<CSurface>();
  ASSERT_FALSE(image->create(700, 90, Argb32, 0));
  fillRandom(*image, random);
  for (std::int32_t format : {Rgb32, Argb32}) {
    CSurface target;
    ASSERT_FALSE(target.create(1300, 160, format, 0));
    fillRandom(target, random);
    CMatrix2D world;
    world.translate(-30.5f, 20.25f);
    world.rotate(0.12f);
    world.scale(1.9f, 1.1f);
    expectSameDrawing(target, image, nullptr, CRect(), world, kModeNormal, 200.0f, 0, "wide");
    expectSameDrawing(target, image, nullptr, CRect(), world, kModeScreen, 255.0f, 0, "wide");
    CRowWorkers workers(2);
    expectSameDrawing(target, image, nullptr, CRect(), world, kModeNormal, 200.0f, 0,
                      "wide, three threads", &workers);
    expectSameDrawing(target, image, nullptr, CRect(), world, kModeAdd, 255.0f, 0,
                      "wide, three threads", &workers);
  }
}

}  // namespace
}  // namespace velmora
