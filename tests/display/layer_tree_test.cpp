// The layer tree's structure: paths, the front and back versions with copy-on-write and commit,
// and what a node gives back to the surface cache when it goes away.
#include <gtest/gtest.h>

#include "display/layer_test_support.h"
#include "display/velmora_layer.h"
#include "graphics/surface_manager.h"

namespace velmora {
namespace {

using testing::CScreen;
using testing::makeSurface;

SurfacePtr tinyImage() {
  return makeSurface(2, 2, Rgb32, {1, 2, 3, 4});
}

TEST(LayerTree, PathsFindAndInsertThroughGroupsOnly) {
  CScreen screen(4, 4);
  auto root = screen.group();
  root->insert("a.b", screen.image(tinyImage()));  // creates the group a
  root->insert("bg", screen.image(tinyImage()));
  root->insert("bg.x", screen.image(tinyImage()));  // bg is no group: refused
  root->insert("missing.y", nullptr);               // nothing to erase, nothing created

  struct Case {
    const char* path;
    bool inBack;
    CLayerSet::EKind kind;
  };
  const Case cases[] = {
      {"a", true, CLayerSet::kGroup},      {"a.b", true, CLayerSet::kImage},
      {"bg", true, CLayerSet::kImage},     {"bg.x", false, CLayerSet::kGroup},
      {"a.b.c", false, CLayerSet::kGroup}, {"missing", false, CLayerSet::kGroup},
      {"a.", false, CLayerSet::kGroup},
  };
  for (const Case& c : cases) {
    const auto back = root->findBack(c.path);
    EXPECT_EQ(back != nullptr, c.inBack) << c.path;
    if (back) {
      EXPECT_EQ(back->getKind(), c.kind) << c.path;
    }
    // Nothing is in the front until a commit.
    EXPECT_EQ(root->find(c.path), nullptr) << c.path;
  }
  root->commit();
  for (const Case& c : cases) EXPECT_EQ(root->find(c.path) != nullptr, c.inBack) << c.path;

  // A new group has default properties.
  const auto a = root->find("a");
  EXPECT_EQ(a->getLeft(), 0);
  EXPECT_EQ(a->getAlpha(), 255);
  EXPECT_EQ(a->getXScale(), kScaleOne);

  // Children are ordered by the bytes of their names: "10" before "9".
  root->insert("9", screen.image(tinyImage()));
  root->insert("10", screen.image(tinyImage()));
  std::vector<std::string> names;
  for (const auto& [name, node] : root->getBackChildren()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"10", "9", "a", "bg"}));

  // Erasing a path erases the node with everything under it.
  root->insert("a", nullptr);
  EXPECT_EQ(root->findBack("a.b"), nullptr);
  EXPECT_NE(root->find("a.b"), nullptr);  // still shown until the next commit
}

TEST(LayerTree, EditsGoToTheBackUntilCommitWhileSettersOnTheNodeWriteBoth) {
  CScreen screen(4, 4);
  auto root = screen.group();
  auto node = screen.image(tinyImage());
  root->insert("n", node);
  root->commit();

  const auto frontBefore = node->getFrontObject();
  const auto writable = node->getWritableObject();
  EXPECT_NE(writable, frontBefore);
  // The image node's back image layer is a clone sharing the surface.
  EXPECT_NE(node->getBackImage(), node->getFrontImage());
  EXPECT_EQ(node->getBackImage()->getSurface(), node->getFrontImage()->getSurface());
  EXPECT_EQ(node->getWritableObject(), writable);  // copied once per commit
  writable->setLeft(7);
  EXPECT_EQ(node->getLeft(), 0);  // the screen still shows the old position

  // What tweens do: the node's own setters reach both versions at once.
  node->setTop(3);
  EXPECT_EQ(node->getFrontObject()->getTop(), 3);
  EXPECT_EQ(node->getBackObject()->getTop(), 3);

  // The child map is copied on its first change; the nodes in it are shared.
  root->insert("m", screen.image(tinyImage()));
  EXPECT_EQ(root->getFrontChildren().size(), 1u);
  EXPECT_EQ(root->getBackChildren().size(), 2u);
  EXPECT_EQ(root->getBackChildren().at("n"), root->getFrontChildren().at("n"));

  root->commit();
  EXPECT_EQ(node->getLeft(), 7);
  EXPECT_EQ(node->getTop(), 3);
  EXPECT_EQ(node->getFrontObject(), node->getBackObject());
  EXPECT_EQ(root->getFrontChildren().size(), 2u);
  EXPECT_EQ(&root->getFrontChildren(), &root->getBackChildren());

  // A single-version node edits its front.
  node->setSingleVersion(true);
  EXPECT_EQ(node->getWritableObject(), node->getFrontObject());
}

TEST(LayerTree, CommitReachesNodesInsideNewGroups) {
  CScreen screen(4, 4);
  auto root = screen.group();
  root->insert("g.n", screen.image(tinyImage()));
  root->commit();
  const auto node = std::dynamic_pointer_cast<CVelmoraLayer>(root->find("g.n"));
  ASSERT_NE(node, nullptr);
  node->getWritableObject()->setAlpha(9);
  root->commit();
  EXPECT_EQ(node->getAlpha(), 9);
}

TEST(LayerTree, PathsUnderANodeAreCollectedInNameOrder) {
  CScreen screen(4, 4);
  auto root = screen.group();
  root->insert("a.b.c", screen.image(tinyImage()));
  root->insert("a.a", screen.image(tinyImage()));
  const auto a = std::dynamic_pointer_cast<CVelmoraLayer>(root->findBack("a"));
  std::vector<std::string> paths;
  a->collectPaths(true, paths, "a");
  EXPECT_EQ(paths, (std::vector<std::string>{"a.a", "a.b", "a.b.c"}));
  EXPECT_EQ(root->collectAllPaths(), (std::vector<std::string>{"a", "a.a", "a.b", "a.b.c"}));
}

TEST(LayerTree, ANodeGivesEachOfItsImagesBackOnce) {
  CScreen screen(4, 4);
  CSurfaceManager cache(
      screen.renderer.get(),
      [](ISurface& surface, const std::string&) { return surface.create(2, 2, Rgb32, 0); },
      1 << 20);
  const SurfacePtr image = cache.acquire("a.png");
  cache.acquire("a.png");  // a second node uses the same image
  ASSERT_EQ(cache.getReferenceCount(image), 2);
  {
    auto layer = std::make_shared<CLayer>(screen.renderer.get());
    layer->setSurface(image);
    auto node = CVelmoraLayer::makeImageNode(screen.renderer, &cache, nullptr, layer);
    node->getWritableObject();  // front and back layers now share the image
  }
  EXPECT_EQ(cache.getReferenceCount(image), 1);
}

}  // namespace
}  // namespace velmora
