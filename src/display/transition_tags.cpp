// trans, flip, takess and savess. A crossfade or rule transition is a tween in the host's
// registry; its completion ends the transition and lets the script go on, and a click or
// skipping in the skippable wait finishes that tween at once (the engine's frame update).
#include "display/transition_tags.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include "display/display_tags.h"
#include "display/renderer_host.h"
#include "display/tween.h"
#include "engine/save_data.h"
#include "engine/velmora.h"
#include "files/atomic_file.h"
#include "graphics/png.h"
#include "graphics/scale_bilinear.h"
#include "tags/tag_parameters.h"

namespace velmora {

namespace {

constexpr const char* kRuleNotLoaded =
    "エクスターナルトランジション用のルール画像が読み込めません。";
constexpr const char* kRuleNotGray =
    "エクスターナルトランジション用のルール画像のフォーマットがグレースケールではありません。";
constexpr const char* kBadParameter = "不正なパラメータです。";
// savess before any takess has no picture to write; an empty file would only be a broken
// picture, so the failure is reported instead.
constexpr const char* kNoCapture =
    "スクリーンショットが撮影されていないため、ファイルを保存できません。";

// The widest soft edge: the threshold runs from -vague to 255 + vague, which must stay an int32.
// An edge that wide already gives every rule value nearly the same coverage at every moment, so
// cutting a wider one changes nothing that shows.
constexpr std::int32_t kMaxVague = std::numeric_limits<std::int32_t>::max() - 255;

// zlib's own default level.
constexpr int kDefaultCompression = -1;

// The end of a crossfade or rule tween: the transition ends and, when the script still waits
// for it, the wait ends too. A skippable wait is a temporary state and returns to the state it
// interrupted; the wait without input has no deadline or condition of its own, so a state 4
// that has one belongs to a later tag and is left alone.
void completeTransition(CRendererHost& host, std::int32_t waitState) {
  host.transition().end(host.root());
  CVelmora& engine = host.engine();
  if (engine.state() != waitState) return;
  if (waitState == kStateResetFade) {
    engine.endTemporaryState();
    return;
  }
  const CVelmora::CCaret& caret = engine.caret();
  if (caret.deadline == 0 && !caret.waitText && !caret.waitScenario2 && !caret.waitSound &&
      !caret.waitVideo) {
    engine.setState(kStateRunning);
  }
}

// Registers a linear tween of one transition value and waits as `input` asks.
void startTransitionTween(CRendererHost& host, const CScriptBlock& block,
                          std::function<void(std::int32_t)> setter, std::int32_t from,
                          std::int32_t to) {
  CVelmora& engine = host.engine();
  const std::int32_t waitState = transitionWaitState(block, engine.isSkipping());
  const std::int32_t duration = paramInt(block, "time");
  auto tween = std::make_unique<TTween<std::int32_t>>(std::move(setter), from, to, duration, 0);
  CRendererHost* target = &host;
  tween->setCompletion([target, waitState] { completeTransition(*target, waitState); });
  host.transition().setTweenId(host.tweens().registerTween(std::move(tween)));
  engine.setState(waitState);
}

}  // namespace

std::int32_t transitionWaitState(const CScriptBlock& block, bool skipping) {
  // The value is compared as text: "02" is neither "0" nor "2".
  if (!block.has("input")) return kStateResetFade;
  const std::string input = paramText(block, "input");
  if (input == "0") return kStateWaitNoInput;
  if (input == "2") return skipping ? kStateResetFade : kStateWaitNoInput;
  return kStateResetFade;
}

std::string screenshotFileName(const std::string& file) {
  const std::size_t separator = file.find_last_of("/\\");
  const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  if (file.find('.', nameStart) != std::string::npos) return file;
  return file + ".png";
}

CRect screenshotSourceRectangle(const ISurface& capture, const CScreenLayout& layout) {
  // The bars cover the margins the letterbox leaves; with side cut there are none and the
  // whole capture is the picture.
  std::int32_t offsetX = 0;
  std::int32_t offsetY = 0;
  if (layout.barsVisible) {
    if (layout.offsetX > 0.0f) offsetX = layout.bars[0].getWidth();
    if (layout.offsetY > 0.0f) offsetY = layout.bars[0].getHeight();
  }
  return CRect(offsetX, offsetY, capture.getWidth() - 2 * offsetX,
               capture.getHeight() - 2 * offsetY);
}

bool encodeScreenshot(const ISurface& capture, const CRect& source, std::int32_t width,
                      std::int32_t height, std::vector<std::uint8_t>& png) {
  png.clear();
  if (!capture.hasStorage() || source.isEmpty()) return true;
  CSurface picture;
  if (picture.create(width, height, Rgb32, 0)) return true;
  if (scaleBilinear(source.getLeft(), source.getTop(), source.getWidth(), source.getHeight(), 0, 0,
                    width, height, capture, picture)) {
    return true;
  }
  CPng encoder;
  return encoder.save(picture, png, kDefaultCompression, CPng::TextChunks());
}

namespace {

void transTag(CRendererHost& host, const CScriptBlock& block, bool /*replay*/) {
  CVelmora& engine = host.engine();
  CTransition& transition = host.transition();
  switch (paramInt(block, "type")) {
    case CTransition::kNone:
      transition.end(host.root());
      // The script goes on with the next frame, which shows the committed scene.
      engine.setState(kStateWaitNoInput);
      engine.setDeadline(engine.frameTime());
      return;
    case CTransition::kCrossfade: {
      transition.beginCrossfade();
      CTransition* state = &transition;
      startTransitionTween(
          host, block, [state](std::int32_t alpha) { state->setOverlayAlpha(alpha); }, 0, 255);
      return;
    }
    case CTransition::kRule: {
      CSurface rule;
      if (host.loaders().loadFile(&rule, paramText(block, "rule"))) {
        engine.logBlockMessage(block, kRuleNotLoaded);
        return;
      }
      if (rule.getFormat() != Gray8) {
        engine.logBlockMessage(block, kRuleNotGray);
        return;
      }
      // The soft edge is a width in rule values, never negative, and at most kMaxVague.
      const std::int32_t vague = std::clamp(paramInt(block, "vague"), 0, kMaxVague);
      transition.beginRule(rule, vague);
      CTransition* state = &transition;
      startTransitionTween(
          host, block, [state](std::int32_t threshold) { state->setThreshold(threshold); }, -vague,
          255 + vague);
      return;
    }
    default:
      return;
  }
}

void flipTag(CRendererHost& host, const CScriptBlock&, bool /*replay*/) {
  host.transition().end(host.root());
}

void takessTag(CRendererHost& host, const CScriptBlock&, bool /*replay*/) {
  host.renderer().capture(host.transition().captureSurface());
}

void savessTag(CRendererHost& host, const CScriptBlock& block, bool /*replay*/) {
  CVelmora& engine = host.engine();
  const std::int32_t width = paramInt(block, "width", host.logicalWidth());
  const std::int32_t height = paramInt(block, "height", host.logicalHeight());
  if (width < 1 || height < 1) {
    engine.logBlockMessage(block, kBadParameter);
    return;
  }

  const CSurface& capture = host.transition().captureSurface();
  std::vector<std::uint8_t> png;
  if (encodeScreenshot(capture, screenshotSourceRectangle(capture, host.layout()), width, height,
                       png)) {
    engine.logTagError(block, kNoCapture);
    return;
  }

  // The path is built below the save folder; the process's current directory never changes.
  const std::string fileName = screenshotFileName(paramText(block, "file"));
  const std::string path = saveFileDiskPath(engine.saveData().saveDirectory(), fileName);
  // A failed write is reported by the save data's writer; the game goes on either way.
  (void)engine.saveData().writeDiskFile(path, CMemory::copyOf(png.data(), png.size()));
  // A layer made from this file later must load the new picture, not a cached old one.
  host.surfaces().discard(fileName);
}

}  // namespace

bool addTransitionTags(CTagTable& tags, CRendererHost& host) {
  const std::vector<STagDeclaration> family = {
      {"trans", onHost(host, transTag)},
      {"flip", onHost(host, flipTag)},
      {"takess", onHost(host, takessTag)},
      {"savess", onHost(host, savessTag)},
  };
  return tags.add("display/transition_tags", family);
}

}  // namespace velmora
