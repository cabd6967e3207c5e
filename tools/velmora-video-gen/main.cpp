// velmora-video-gen: makes short test videos.
//
//   velmora-video-gen mja OUT [-fps N] [-size WxH] [-mask | -ring] COLOUR...
//   velmora-video-gen movie OUT [-fps N] [-size WxH] [-tone HZ] COLOUR...
//
// Each COLOUR (RRGGBB, hexadecimal) is one frame filled with that colour. `mja` writes an MJA
// video of JPEG pictures; with -mask every frame carries a mask picture that is opaque on the
// left half and transparent on the right; with -ring the mask is a soft ring that widens from
// the middle to the edge over the frames (the demo's ring.mja). `movie` writes Motion JPEG frames
// in an AVI file for the full-window player; with -tone it carries a sine of that frequency as
// mono 16-bit PCM at 22050 Hz, as long as the pictures. The defaults are 10 frames per second and
// 64 x 48 pixels.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "video/mja_writer.h"
#include "video/movie_writer.h"

namespace {

int usage() {
  std::fprintf(
      stderr,
      "usage: velmora-video-gen mja|movie OUT [-fps N] [-size WxH] [-mask|-ring] [-tone HZ] "
      "RRGGBB...\n");
  return 2;
}

velmora::SRawPicture solidPicture(int width, int height, std::uint32_t colour) {
  velmora::SRawPicture picture;
  picture.width = width;
  picture.height = height;
  picture.components = 3;
  picture.pixels.resize(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < picture.pixels.size(); i += 3) {
    picture.pixels[i] = static_cast<std::uint8_t>(colour >> 16);
    picture.pixels[i + 1] = static_cast<std::uint8_t>(colour >> 8);
    picture.pixels[i + 2] = static_cast<std::uint8_t>(colour);
  }
  return picture;
}

velmora::SRawPicture halfMask(int width, int height) {
  velmora::SRawPicture mask;
  mask.width = width;
  mask.height = height;
  mask.components = 1;
  mask.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      mask.pixels[static_cast<std::size_t>(y) * width + x] = x < width / 2 ? 255 : 0;
  return mask;
}

// A soft ring around the middle, 6 pixels wide, its radius growing with `frame` of `frames`.
velmora::SRawPicture ringMask(int width, int height, int frame, int frames) {
  velmora::SRawPicture mask = halfMask(width, height);
  const double outer = (width < height ? width : height) / 2.0 - 4.0;
  const double radius = 4.0 + (outer - 4.0) * frame / (frames > 1 ? frames - 1 : 1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = x + 0.5 - width / 2.0, dy = y + 0.5 - height / 2.0;
      const double off = std::fabs(std::sqrt(dx * dx + dy * dy) - radius) / 3.0;
      const double cover = off >= 1.0 ? 0.0 : 1.0 - off;
      // The ring fades as it widens.
      const double fade = 1.0 - 0.7 * frame / (frames > 1 ? frames - 1 : 1);
      mask.pixels[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint8_t>(255.0 * cover * fade + 0.5);
    }
  }
  return mask;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string kind = argv[1];
  const std::string out = argv[2];
  int fps = 10, width = 64, height = 48;
  bool withMask = false;
  bool ring = false;
  int toneHz = 0;
  std::vector<std::uint32_t> colours;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-fps" && i + 1 < argc) {
      fps = std::atoi(argv[++i]);
    } else if (arg == "-size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return usage();
    } else if (arg == "-tone" && i + 1 < argc) {
      toneHz = std::atoi(argv[++i]);
    } else if (arg == "-mask") {
      withMask = true;
    } else if (arg == "-ring") {
      withMask = true;
      ring = true;
    } else {
      colours.push_back(static_cast<std::uint32_t>(std::strtoul(arg.c_str(), nullptr, 16)));
    }
  }
  if (colours.empty() || width <= 0 || height <= 0 || fps <= 0 || toneHz < 0) return usage();

  if (kind == "movie") {
    if (velmora::writeSolidMovie(out, width, height, fps, colours, toneHz)) {
      std::fprintf(stderr, "velmora-video-gen: cannot write %s\n", out.c_str());
      return 1;
    }
    return 0;
  }
  if (kind != "mja") return usage();
  std::vector<std::vector<std::uint8_t>> pictures, masks;
  const int count = static_cast<int>(colours.size());
  for (int i = 0; i < count; ++i) {
    pictures.emplace_back();
    if (velmora::encodeJpeg(solidPicture(width, height, colours[i]), 95, pictures.back())) return 1;
    if (withMask) {
      masks.emplace_back();
      const velmora::SRawPicture mask =
          ring ? ringMask(width, height, i, count) : halfMask(width, height);
      if (velmora::encodeJpeg(mask, 95, masks.back())) return 1;
    }
  }
  if (velmora::writeBytes(out,
                          velmora::buildMja(static_cast<std::uint32_t>(fps), pictures, masks))) {
    std::fprintf(stderr, "velmora-video-gen: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
