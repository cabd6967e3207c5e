// The transition and screenshot tags: trans (instant, crossfade or rule transition), flip (make
// the back the front at once), takess (capture the screen) and savess (write the capture, scaled,
// as a PNG file in the save folder), and the parts of them that tests check on their own. Their
// family function is in display/display_tags.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/rect.h"
#include "graphics/screen_matrix.h"
#include "graphics/surface.h"
#include "script/script_block.h"

namespace velmora {

// The execution state a crossfade or rule transition waits in, from its `input` parameter:
// absent -> 2 (skippable); "0" -> 4; "2" -> 4, or 2 while skipping; any other text -> 2.
std::int32_t transitionWaitState(const CScriptBlock& block, bool skipping);

// The file name `savess` writes: ".png" appended when the last path component (after "/" or
// "\") has no extension.
std::string screenshotFileName(const std::string& file);

// The part of a capture that shows the game: the capture without the letterbox bars.
CRect screenshotSourceRectangle(const ISurface& capture, const CScreenLayout& layout);

// Scales the source rectangle of the capture into a new Rgb32 picture of width x height and
// encodes it as PNG (default compression, no text chunks). True when there is no picture: no
// capture yet, an empty source, or a size no surface may have.
bool encodeScreenshot(const ISurface& capture, const CRect& source, std::int32_t width,
                      std::int32_t height, std::vector<std::uint8_t>& png);

}  // namespace velmora
