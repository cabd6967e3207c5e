// velmora-demo-art: draws the pictures of the bundled demo game. Everything is computed here
// from simple shapes and gradients, so the demo carries no art from anywhere else and the files
// can be made again at any time:
//
//   velmora-demo-art DIR      writes bg_day.png, bg_night.png, orb.png, star.png, petal.png,
//                             rule_wipe.png and rule_iris.png into DIR
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "graphics/png.h"
#include "graphics/surface.h"

namespace velmora {
namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;

std::uint8_t toByte(double value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0) + 0.5);
}

double mix(double a, double b, double t) {
  return a + (b - a) * t;
}

// A smooth step from 0 at edge0 to 1 at edge1.
double smoothStep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

struct SColor {
  double r, g, b;
};

SColor mix(const SColor& a, const SColor& b, double t) {
  return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)};
}

// Fills every pixel of a 32-bit surface from a function of its position giving colour and alpha.
using PixelFunction = std::function<void(int x, int y, SColor& color, double& alpha)>;

bool paint(CSurface& surface, int width, int height, PixelFormat format,
           const PixelFunction& function) {
  if (surface.create(width, height, format, 0)) return false;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = surface.getLine(y);
    for (int x = 0; x < width; ++x) {
      SColor color{0, 0, 0};
      double alpha = 255.0;
      function(x, y, color, alpha);
      row[x * 4 + 0] = toByte(color.b);
      row[x * 4 + 1] = toByte(color.g);
      row[x * 4 + 2] = toByte(color.r);
      row[x * 4 + 3] = format == Argb32 ? toByte(alpha) : 255;
    }
  }
  return true;
}

bool paintGray(CSurface& surface, int width, int height,
               const std::function<double(int x, int y)>& function) {
  if (surface.create(width, height, Gray8, 0)) return false;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = surface.getLine(y);
    for (int x = 0; x < width; ++x) row[x] = toByte(function(x, y));
  }
  return true;
}

// A fixed pseudo-random sequence, so the star field is the same on every run.
std::uint32_t nextRandom(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// Rolling hills: the height of the ridge line at x for one of several layers.
double hillHeight(int x, int layer) {
  const double phase = layer * 1.7;
  return 470.0 + layer * 55.0 + 38.0 * std::sin(x * 0.0061 + phase) +
         21.0 * std::sin(x * 0.0173 + phase * 2.3);
}

void dayBackground(int x, int y, SColor& color, double& /*alpha*/) {
  const SColor zenith{70, 130, 215};
  const SColor horizon{250, 210, 170};
  color = mix(zenith, horizon, smoothStep(0.0, 520.0, y));
  // The sun, with a soft halo.
  const double sunDistance = std::hypot(x - 960.0, y - 190.0);
  const double halo = std::exp(-sunDistance / 90.0);
  color = mix(color, SColor{255, 245, 215}, std::min(1.0, halo * 1.4));
  // Three rows of hills, the nearest darkest.
  const SColor hills[3] = {{120, 160, 140}, {80, 135, 95}, {50, 105, 60}};
  for (int layer = 0; layer < 3; ++layer) {
    const double edge = hillHeight(x, layer);
    color = mix(color, hills[layer], smoothStep(edge - 1.0, edge + 1.0, y));
  }
}

void nightBackground(int x, int y, SColor& color, double& /*alpha*/) {
  const SColor zenith{8, 10, 35};
  const SColor horizon{45, 35, 90};
  color = mix(zenith, horizon, smoothStep(0.0, 600.0, y));
  const double moonDistance = std::hypot(x - 300.0, y - 160.0);
  color =
      mix(color, SColor{90, 90, 150}, std::exp(-std::max(0.0, moonDistance - 60.0) / 50.0) * 0.5);
  color = mix(color, SColor{235, 235, 250}, smoothStep(62.0, 58.0, moonDistance));
  const SColor hills[3] = {{30, 30, 60}, {20, 22, 45}, {10, 12, 28}};
  for (int layer = 0; layer < 3; ++layer) {
    const double edge = hillHeight(x, layer);
    color = mix(color, hills[layer], smoothStep(edge - 1.0, edge + 1.0, y));
  }
}

void addStars(CSurface& surface) {
  std::uint32_t state = 20261213u;
  for (int i = 0; i < 260; ++i) {
    const int x = static_cast<int>(nextRandom(state) % kScreenWidth);
    const int y = static_cast<int>(nextRandom(state) % 430);
    // No star in front of the moon.
    if (std::hypot(x - 300.0, y - 160.0) < 64.0) continue;
    const double brightness = 120.0 + nextRandom(state) % 136;
    std::uint8_t* pixel = surface.getLine(y) + x * 4;
    for (int channel = 0; channel < 3; ++channel)
      pixel[channel] = std::max(pixel[channel], toByte(brightness));
  }
}

// A glowing orb: an opaque core fading into a wide transparent halo.
void orb(int x, int y, SColor& color, double& alpha) {
  const double distance = std::hypot(x - 79.5, y - 79.5);
  const double core = smoothStep(34.0, 28.0, distance);
  const double glow =
      std::exp(-std::max(0.0, distance - 28.0) / 14.0) * smoothStep(80.0, 70.0, distance);
  color = mix(SColor{255, 190, 90}, SColor{255, 250, 230}, core);
  alpha = 255.0 * std::max(core, glow * 0.8);
}

// A five-pointed star with an antialiased edge.
void star(int x, int y, SColor& color, double& alpha) {
  const double dx = x - 63.5;
  const double dy = y - 63.5;
  const double angle = std::atan2(dy, dx) + 3.14159265358979 / 2.0;
  const double radius = std::hypot(dx, dy);
  // The outline radius swings between the inner and outer points five times around.
  const double sector = std::fmod(angle + 2.0 * 3.14159265358979, 2.0 * 3.14159265358979 / 5.0);
  const double swing = std::fabs(sector / (2.0 * 3.14159265358979 / 5.0) - 0.5) * 2.0;
  const double outline = mix(26.0, 60.0, std::pow(swing, 1.6));
  color = mix(SColor{255, 220, 60}, SColor{255, 160, 40}, radius / 60.0);
  alpha = 255.0 * smoothStep(outline + 1.0, outline - 1.0, radius);
}

// A cherry petal: an ellipse with a notch, pink with a lighter centre.
void petal(int x, int y, SColor& color, double& alpha) {
  const double dx = (x - 23.5) / 22.0;
  const double dy = (y - 15.5) / 14.0;
  const double inside = dx * dx + dy * dy;
  const double notch = std::hypot(x - 46.0, y - 15.5);
  color = mix(SColor{255, 235, 240}, SColor{240, 140, 170}, std::min(1.0, inside));
  alpha = 255.0 * smoothStep(1.0, 0.85, inside) * smoothStep(5.0, 8.0, notch);
}

bool save(CSurface& surface, const std::string& directory, const char* name) {
  CPng png;
  const std::string path = directory + "/" + name;
  if (png.saveToFile(surface, path, 9, {})) {
    std::fprintf(stderr, "velmora-demo-art: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

int run(const std::string& directory) {
  CSurface surface;
  bool ok = paint(surface, kScreenWidth, kScreenHeight, Rgb32, dayBackground) &&
            save(surface, directory, "bg_day.png");
  ok = ok && paint(surface, kScreenWidth, kScreenHeight, Rgb32, nightBackground);
  if (ok) addStars(surface);
  ok = ok && save(surface, directory, "bg_night.png");
  ok = ok && paint(surface, 160, 160, Argb32, orb) && save(surface, directory, "orb.png");
  ok = ok && paint(surface, 128, 128, Argb32, star) && save(surface, directory, "star.png");
  ok = ok && paint(surface, 48, 32, Argb32, petal) && save(surface, directory, "petal.png");
  // Rule images: a diagonal wipe with a wavy front, and an iris closing on the centre.
  ok = ok &&
       paintGray(surface, kScreenWidth, kScreenHeight,
                 [](int x, int y) {
                   const double along = (x + y * 0.6) / (kScreenWidth + kScreenHeight * 0.6);
                   return 255.0 * along + 10.0 * std::sin(y * 0.05);
                 }) &&
       save(surface, directory, "rule_wipe.png");
  ok = ok &&
       paintGray(surface, kScreenWidth, kScreenHeight,
                 [](int x, int y) {
                   const double distance = std::hypot(x - 640.0, y - 360.0);
                   return 255.0 * (distance / std::hypot(640.0, 360.0));
                 }) &&
       save(surface, directory, "rule_iris.png");
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmora-demo-art DIR\n");
    return 2;
  }
  return velmora::run(argv[1]);
}
