// The typographic settings of a message layer: one record, held by value in every text layer,
// in the backlog and in the engine's font stacks. The `font` tag edits a copy and hands it back
// with setProperty; blocks copy what they need when they are created, so a change affects the
// text printed after it (except the layout values, which every layout reads again).
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// Blend modes of new characters (the numbering of the layer tree).
constexpr std::int32_t kTextLayerModeNormal = 0;
constexpr std::int32_t kTextLayerModeAdd = 1;
constexpr std::int32_t kTextLayerModeMultiply = 2;
constexpr std::int32_t kTextLayerModeScreen = 4;

// Line alignment.
constexpr std::int32_t kTextAlignLeft = 0;
constexpr std::int32_t kTextAlignCenter = 1;
constexpr std::int32_t kTextAlignRight = 2;
constexpr std::int32_t kTextAlignEqualize = 3;

// Style bits.
constexpr std::int32_t kTextStyleSingle = 0x01;
constexpr std::int32_t kTextStyleShadow = 0x02;
constexpr std::int32_t kTextStyleOutline = 0x04;
constexpr std::int32_t kTextStyleBold = 0x08;
constexpr std::int32_t kTextStyleItalic = 0x10;
constexpr std::int32_t kTextStyleUnderline = 0x20;
constexpr std::int32_t kTextStyleStrikeout = 0x40;

// The face every layer starts with ("ＭＳ ゴシック", written in UTF-8 here).
extern const char* const kDefaultTextFace;

struct CTextProperty {
  std::int32_t left = 0;  // text origin inside the layer
  std::int32_t top = 0;
  std::int32_t width = 640;        // wrap width; only hanging punctuation goes past it
  std::int32_t height = 480;       // page height; a block ending below it overflows the page
  std::int32_t entireanchorx = 0;  // the common point all blocks turn and scale about
  std::int32_t entireanchory = 0;
  bool anchorcenter = true;             // recompute entireanchorx/y from the text at every layout
  std::int32_t entirealpha = 255;       // given to each new block
  std::int32_t entirexscale = 0x10000;  // 16.16
  std::int32_t entireyscale = 0x10000;
  std::int32_t entirerotate = 0;                  // degrees
  std::int32_t layermode = kTextLayerModeNormal;  // blend mode of every new character
  bool visible = true;            // stored, saved and reported; layout does not use it
  std::int32_t alpha = 255;       // given to each new character
  std::int32_t xscale = 0x10000;  // 16.16
  std::int32_t yscale = 0x10000;
  std::int32_t rotate = 0;  // degrees
  std::string face = kDefaultTextFace;
  std::string rubyface = kDefaultTextFace;
  std::uint8_t size = 24;          // 0: no body glyphs
  std::uint8_t rubysize = 8;       // 0: no ruby glyphs
  std::int32_t spacetop = 0;       // above the ruby band
  std::int32_t spacemiddle = 0;    // between ruby band and body
  std::int32_t spacebottom = 0;    // below the body
  std::int32_t kerning = 0;        // added to every body advance
  std::int32_t rubykerning = 0;    // added to every ruby advance
  std::uint32_t color = 0xFFFFFF;  // 0xRRGGBB
  std::uint32_t shadowcolor = 0x000000;
  std::uint32_t outlinecolor = 0x000000;
  std::int32_t align = kTextAlignLeft;
  std::int32_t style = 0;  // kTextStyle* bits
  bool vertical = false;   // every line turned by 90 degrees
  bool hung = true;        // hanging punctuation allowed

  bool operator==(const CTextProperty&) const = default;
};

// Percent p as 16.16: (p / 100) << 16 plus (p mod 100) * 65536 / 100, integer division.
std::int32_t textPercentToFixed(std::int32_t percent);
// A 16.16 scale in whole percent, rounded to the nearest, so that every percentage a script wrote
// reads back as written although the way in truncates.
std::int32_t textFixedToPercent(std::int32_t fixed);

}  // namespace velmora
