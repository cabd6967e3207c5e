// Layer input in a running engine: which click, rollover, rollout and drag handlers run in
// which frame, dragging, hit testing by threshold, clip and rotation, the hover state of a layer
// shown under the cursor, and suspended dragging.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "display/layer_test_support.h"
#include "display/renderer_host.h"
#include "engine/engine_fixture.h"

namespace velmora {
namespace {

// Fixture that boots the engine on a given script with a renderer host drawing into a 64x48 memory
// window, then runs frames with a chosen cursor position and held buttons.
class LayerInput : public EngineTest {
 protected:
  // The settings are written before the engine and host are constructed, and the host is attached
  // before boot, so the script's layer tags already have a host to build layers on.
  void start(const std::string& script) {
    settings().setInt("ini.Width", 64);
    settings().setInt("ini.Height", 48);
    settings().setInt("ini.DebugLevel", 2);
    write("main.iet", script);
    engine = std::make_unique<CVelmora>(input, &host);
    display = std::make_unique<CRendererHost>(*engine, &window);
    engine->attachRendererHost(display.get());
    // Boot reports success by returning false. An ASSERT inside this void helper ends only the
    // helper, not the calling test.
    ASSERT_FALSE(engine->boot());
    // The default cursor (60, 44) lies outside every layer the scripts below place, so the first
    // frame starts with nothing hovered.
    drawnFrame();
  }
  void TearDown() override {
    // The host is released first, while the engine it was built on and attached to is still held
    // by the base fixture.
    display.reset();
    EngineTest::TearDown();
  }
  // One frame as the frame loop runs it, with the cursor at (x, y) and `keys` down.
  void drawnFrame(std::int32_t x = 60, std::int32_t y = 44, const std::set<int>& keys = {}) {
    source.cursorX = x;
    source.cursorY = y;
    // The engine frame runs with `keys` down, and then the host draws, so the window's last frame
    // shows the state after that frame's input.
    frame(keys);
    display->drawFrame();
  }
  // A press is reported only when the previous frame had the button up. Two calls in a row give
  // one click, as the "held" step below checks.
  void press(std::int32_t x, std::int32_t y) { drawnFrame(x, y, {CInput::kLeftButton}); }
  // The handler variables set since the last call, as "name=value " in name order.
  std::string fired() {
    std::string text;
    // Names are checked in the order of this list, so expected strings follow it, e.g. "f.click=1
    // f.low=1 ".
    for (const char* name : {"f.click", "f.low", "f.over", "f.out", "f.in", "f.drag", "f.end"}) {
      // An empty value means that handler has not set the variable since the last call.
      if (var(name).empty()) continue;
      text += std::string(name) + "=" + var(name) + " ";
      // Clearing the variable makes each call report only what ran since the previous call.
      engine->variables().setString(name, "");
    }
    return text;
  }

  // Same size as ini.Width and ini.Height, so presented frames and the screen match pixel for
  // pixel.
  testing::CMemoryWindow window{64, 48};
  std::unique_ptr<CRendererHost> display;
};

TEST_F(LayerInput, OnlyTheTopmostClickRunsUnlessTheLowerLayerHasPenetration) {
  // Two pairs of overlapping layers: a under b, c under d; c lets the click through.
  start(
      "[lyc id=a width=20 height=20 color=ffffffff]\n[lyc id=b width=20 height=20 color=ffffffff]\n"
      "[lyc id=c width=20 height=20 color=ffffffff]\n[lyc id=d width=20 height=20 color=ffffffff]\n"
      "[lyprop id=c left=30]\n[lyprop id=d left=30]\n"
      "[setonclick id=a handler=var name=f.low data=1 penetration=0]\n"
      "[setonclick id=b handler=var name=f.click data=1]\n"
      "[setonclick id=c handler=var name=f.low data=1 penetration=1]\n"
      "[setonclick id=d handler=var name=f.click data=1]\n"
      "[trans type=0]\n[stop]\n");
  struct SStep {
    std::int32_t x, y;
    bool down;
    const char* expected;
  };
  // At (5,5), b lies on top of a, and a has penetration=0, so only b's f.click runs. At (35,5), d
  // lies on top of c, and c has penetration=1, so both run. (25,25) is below the 20-pixel height
  // of every layer. Each press follows an up frame, except the held step.
  const SStep steps[] = {
      {5, 5, false, ""},   {5, 5, true, "f.click=1 "},
      {5, 5, true, ""},  // held, not pressed again
      {35, 5, false, ""},  {35, 5, true, "f.click=1 f.low=1 "},
      {25, 25, false, ""}, {25, 25, true, ""},  // outside every layer
  };
  for (const SStep& step : steps) {
    if (step.down)
      press(step.x, step.y);
    else
      drawnFrame(step.x, step.y);
    // Streaming the step's coordinates and button into the failure message identifies the failing
    // row.
    EXPECT_EQ(fired(), step.expected) << step.x << "," << step.y << "," << step.down;
  }
}

TEST_F(LayerInput, RolloverWhenTheMouseEntersRolloutWhenItLeaves) {
  start(
      "[lyc id=a width=10 height=10 color=ffffffff]\n[lyprop id=a left=10 top=10]\n"
      "[setonrollover id=a handler=var name=f.over data=1]\n"
      "[setonrollout id=a handler=var name=f.out data=1]\n[trans type=0]\n[stop]\n");
  struct SStep {
    std::int32_t x, y;
    const char* expected;
  };
  // The layer covers x and y from 10 to 19. (10,10) is the first pixel inside and fires rollover.
  // (19,19) stays inside, so nothing fires. (20,19) is one past the right edge and fires rollout.
  // (25,25) is still outside and fires nothing. (15,15) enters again.
  const SStep steps[] = {
      {5, 5, ""},           {10, 10, "f.over=1 "}, {19, 19, ""},
      {20, 19, "f.out=1 "}, {25, 25, ""},          {15, 15, "f.over=1 "},
  };
  for (const SStep& step : steps) {
    drawnFrame(step.x, step.y);
    EXPECT_EQ(fired(), step.expected) << step.x << "," << step.y;
  }
}

TEST_F(LayerInput, DisabledAndDeletedHandlersDoNotRun) {
  start(
      "[lyc id=g.a width=10 height=10 color=ffffffff]\n"
      "[setonclick id=g.a handler=var name=f.click data=1]\n"
      "[lyevent id=g type=click mode=disable]\n[trans type=0]\n[stop]\n");
  // The handler belongs to g.a, but the lyevent on g disabled click handling for it, so the press
  // runs nothing.
  press(2, 2);
  EXPECT_EQ(fired(), "");
  engine->executeBlock(
      CScriptBlock("lyevent", {{"id", "g"}, {"type", "click"}, {"mode", "enable"}}, 1), false);
  // An up frame before each press, so the next press counts as new rather than held.
  drawnFrame(2, 2);
  press(2, 2);
  EXPECT_EQ(fired(), "f.click=1 ");
  // After delonclick, the re-enabled click still runs nothing, because the handler itself is gone.
  engine->executeBlock(CScriptBlock("delonclick", {{"id", "g.a"}}, 1), false);
  drawnFrame(2, 2);
  press(2, 2);
  EXPECT_EQ(fired(), "");
}

TEST_F(LayerInput, ADraggableLayerFollowsTheMouseAndGetsNoClick) {
  start(
      "[lyc id=a width=10 height=10 color=ffffffff]\n[lyprop id=a left=4 top=4 draggable=1]\n"
      "[setonclick id=a handler=var name=f.click data=1]\n"
      "[setondragin id=a handler=var name=f.in data=1]\n"
      "[setondrag id=a handler=var name=f.drag data=1]\n"
      "[setondragout id=a handler=var name=f.end data=1]\n[trans type=0]\n[stop]\n");
  struct SStep {
    std::int32_t x, y;
    bool down;
    const char* expected;
    std::int32_t left, top;
  };
  // Pressing (6,6) on the layer at (4,4) grabs it 2 pixels in from its corner. The mouse at (16,9)
  // then puts it at 16-2=14 and 9-2=7, and release at (20,20) puts it at 18,18. The last press at
  // (2,2) is outside the moved layer (18 to 27), so it neither drags nor clicks.
  const SStep steps[] = {
      {6, 6, true, "f.in=1 ", 4, 4},        // pressed on the layer: the drag starts
      {16, 9, true, "f.drag=1 ", 14, 7},    // held: the layer moves with the mouse
      {20, 20, false, "f.end=1 ", 18, 18},  // released: moved once more, then the drag ends
      {30, 30, false, "", 18, 18},         {2, 2, true, "", 18, 18},  // pressed outside: no drag
  };
  for (const SStep& step : steps) {
    if (step.down)
      press(step.x, step.y);
    else
      drawnFrame(step.x, step.y);
    EXPECT_EQ(fired(), step.expected) << step.x << "," << step.y;
    // findFront reads the node as shown on screen, so positions are checked after each drawn
    // frame.
    const auto node = display->findFront("a");
    EXPECT_EQ(node->getLeft(), step.left);
    EXPECT_EQ(node->getTop(), step.top);
  }
  // The moved layer is drawn where it was dropped.
  EXPECT_GT(window.lastFrame().getPixel({18, 18}) & 0xFF, 0x80);
  EXPECT_EQ(window.lastFrame().getPixel({17, 17}) & 0xFFFFFF, 0);
}

TEST_F(LayerInput, LydragStartsADragOnlyOnADraggableLayer) {
  start(
      "[lyc id=a width=10 height=10 color=ffffffff]\n[lyprop id=a draggable=1]\n"
      "[lyc id=b width=10 height=10 color=ffffffff]\n[lyprop id=b left=30]\n"
      "[setondragin id=a handler=var name=f.in data=1]\n"
      "[setondragin id=b handler=var name=f.drag data=1]\n[trans type=0]\n[stop]\n");
  // The button is marked held in the source and passed as frame keys, so the drag lydrag starts
  // has a held button to follow.
  source.down = {CInput::kLeftButton};
  drawnFrame(50, 40, {CInput::kLeftButton});
  // Both lydrag calls run, but only a is draggable, so only a's drag-in handler (f.in) fires on
  // the next frame and b's (f.drag) never does.
  engine->executeBlock(CScriptBlock("lydrag", {{"id", "a"}}, 1), false);
  engine->executeBlock(CScriptBlock("lydrag", {{"id", "b"}}, 1), false);
  drawnFrame(50, 40, {CInput::kLeftButton});
  EXPECT_EQ(fired(), "f.in=1 ");
  // The mouse moves by (5,2) from (50,40), so a's left goes from 0 to 5 while b stays at 30.
  drawnFrame(55, 42, {CInput::kLeftButton});
  EXPECT_EQ(display->findFront("a")->getLeft(), 5);
  EXPECT_EQ(display->findFront("b")->getLeft(), 30);
  // An id with no layer writes a console message naming the tag and the id.
  engine->executeBlock(CScriptBlock("lydrag", {{"id", "nobody"}}, 1), false);
  EXPECT_NE(takeConsole().find("[lydrag id=\"nobody\"] 指定されたレイヤーが見つかりません。"),
            std::string::npos);
}

TEST_F(LayerInput, SetonclickWithOnlyALabelKeepsTheFileThatStoredIt) {
  write("other.iet", "[stop]\n");
  start(
      "[lyc id=a width=10 height=10 color=ffffffff]\n"
      "[setonclick id=a label=hit]\n[trans type=0]\n[jump file=other.iet]\n"
      "*hit\n[var name=f.click data=1]\n[stop]\n");
  drawnFrame(2, 2);
  // The handler keeps main.iet as its file although other.iet is the current file.
  EXPECT_EQ(display->findFront("a")->getEventHandler(kLayerEventClick).get("file"), "main.iet");
  press(2, 2);
  // One more frame after the press runs the label's [var] before the variable is read.
  drawnFrame(2, 2);
  EXPECT_EQ(fired(), "f.click=1 ");
}

// Hit tests of one image node, through the input pass of a tree with a stand-in layer input.
class CFixedInput : public ILayerInput {
 public:
  std::int32_t mouseX() override { return x; }
  std::int32_t mouseY() override { return y; }
  // The buttons are never down, so an input pass can only produce hover events.
  bool primaryPressed() override { return false; }
  bool primaryDown() override { return false; }
  const CMatrix2D& screenMatrix() const override { return matrix; }
  // Only the event kind is kept, so tests compare plain lists of kinds.
  void postLayerEvent(std::int32_t kind, bool, const CScriptBlock&) override {
    posted.push_back(kind);
  }
  std::int32_t x = 0, y = 0;
  CMatrix2D matrix;
  std::vector<std::int32_t> posted;
};

// One hit-test case: the surface format and its single pixel value, the clickable threshold,
// rotation in degrees, whether a 2x2 clip applies, the cursor relative to the group's corner, and
// whether a hit is expected.
struct SHitCase {
  const char* name;
  std::int32_t format;
  std::uint32_t pixel;
  std::int32_t threshold;
  std::int32_t rotate;
  bool clip;
  std::int32_t x, y;
  bool hit;
};

TEST(LayerHitTest, ThresholdClipAndRotation) {
  // Rgb32 and Gray8 fail threshold 1 but pass threshold 0, so their pixels are tested as if alpha
  // were 0. Alpha 0x7f is below threshold 0x80. The clip (0,0,2,2) contains (1,1) but not (2,2).
  // After a 45-degree turn about (4,4), the edges lie 4 from the centre along the diagonals, so
  // (0,0), at about 5.66, is outside. The old corners now point straight up, about 5.66 away, so
  // (4,-1), at 5, is inside.
  const SHitCase cases[] = {
      {"rgb32 from a 6-digit colour, threshold 1", Rgb32, 0x00FF0000, 1, 0, false, 3, 3, false},
      {"rgb32 threshold 0", Rgb32, 0x00FF0000, 0, 0, false, 3, 3, true},
      {"argb32 opaque, threshold 1", Argb32, 0xFFFF0000, 1, 0, false, 3, 3, true},
      {"argb32 alpha 0x7f, threshold 0x80", Argb32, 0x7FFF0000, 0x80, 0, false, 3, 3, false},
      {"gray8 has no alpha: threshold 0", Gray8, 0x80, 0, 0, false, 3, 3, true},
      {"gray8 has no alpha: threshold 1", Gray8, 0x80, 1, 0, false, 3, 3, false},
      {"outside the image", Argb32, 0xFFFFFFFF, 0, 0, false, 8, 3, false},
      {"inside the clip", Argb32, 0xFFFFFFFF, 0, 0, true, 1, 1, true},
      {"outside the clip", Argb32, 0xFFFFFFFF, 0, 0, true, 2, 2, false},
      // 8x8 turned by 45 degrees about its centre (4, 4): the corners are outside.
      {"rotated, near the old corner", Argb32, 0xFFFFFFFF, 0, 45, false, 0, 0, false},
      {"rotated, beyond the old edge", Argb32, 0xFFFFFFFF, 0, 45, false, 4, -1, true},
  };
  for (const SHitCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::CScreen screen(16, 16);
    auto root = screen.group();
    auto node =
        screen.image(testing::makeSurface(8, 8, c.format, std::vector<std::uint32_t>(64, c.pixel)));
    auto image = node->getFrontImage();
    image->setLeft(0);
    image->setClickableThreshold(c.threshold);
    image->setAnchorX(4);
    image->setAnchorY(4);
    image->setRotate(c.rotate);
    if (c.clip) image->setClip(CRect(0, 0, 2, 2));
    // The group sits at (4,4), so the cursor is the case point plus 4, and the negative y of the
    // last case stays on the screen.
    root->setLeft(4);
    root->setTop(4);
    // The rollover handler turns a hit into exactly one posted event, which the check on `posted`
    // counts.
    image->setEventHandler(kLayerEventRollover, CScriptBlock("lyevent", {}, 1), false);
    root->insert("n", node);
    // The commit puts the inserted node into the shown tree that the input pass walks.
    root->commit();
    CFixedInput input;
    input.x = c.x + 4;
    input.y = c.y + 4;
    root->setLayerInput(&input);
    root->inputPass(CMatrix2D(), 255.0f);
    EXPECT_EQ(image->isHovering(), c.hit);
    EXPECT_EQ(input.posted.size(), c.hit ? 1u : 0u);
  }
}

TEST(LayerHitTest, ALayerShownUnderTheCursorFiresNoRolloverButItsRollout) {
  testing::CScreen screen(16, 16);
  auto root = screen.group();
  auto node = screen.image(testing::makeSurface(4, 4, Argb32, std::vector<std::uint32_t>(16, ~0u)));
  root->insert("n", node);
  root->commit();
  auto image = node->getFrontImage();
  image->setEventHandler(kLayerEventRollover, CScriptBlock("over", {}, 1), false);
  image->setEventHandler(kLayerEventRollout, CScriptBlock("out", {}, 1), true);
  CFixedInput input;
  input.x = 1;
  input.y = 1;
  root->setLayerInput(&input);
  node->setVisible(false);
  // While hidden, the node is not hovered. Showing it under a still cursor then posts no rollover.
  root->inputPass(CMatrix2D(), 255.0f);
  node->setVisible(true);
  root->inputPass(CMatrix2D(), 255.0f);
  EXPECT_EQ(input.posted, std::vector<std::int32_t>());
  input.x = 10;
  // Moving to x=10, outside the 4x4 image, still posts the rollout of the layer that appeared
  // under the cursor.
  root->inputPass(CMatrix2D(), 255.0f);
  EXPECT_EQ(input.posted, std::vector<std::int32_t>({kLayerEventRollout}));
}

TEST(LayerHitTest, SuspendedDraggingComesBackOnExactlyTheDraggableLayers) {
  testing::CScreen screen(16, 16);
  auto root = screen.group();
  auto a = screen.image(testing::makeSurface(1, 1, Argb32, {0}));
  auto b = screen.image(testing::makeSurface(1, 1, Argb32, {0}));
  root->insert("g.a", a);
  root->insert("g.b", b);
  root->commit();
  a->setDraggable(true);
  // An edit before the commit gives b its own back version.
  b->getWritableObject();
  root->suspendDrag(true);
  // A second suspend while already suspended keeps what the first one saved: a single
  // suspendDrag(false) still makes a draggable again.
  root->suspendDrag(true);
  EXPECT_FALSE(a->getDraggable());
  root->suspendDrag(false);
  EXPECT_TRUE(a->getDraggable());
  EXPECT_FALSE(b->getDraggable());
  EXPECT_FALSE(b->getBackImage()->getDraggable());
}

}  // namespace
}  // namespace velmora
