#include "display/renderer_host.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "base/dynamic_variables.h"
#include "display/display_tags.h"
#include "display/draw_picture.h"
#include "display/engine_layer_input.h"
#include "engine/velmora.h"
#include "files/pack_file.h"
#include "input/input.h"
#include "variables/velmora_variables.h"

namespace velmora {

namespace {

// A logical size from the settings: the key's value when it is set and positive, else the
// renderer's.
std::int32_t logicalSide(const char* key, std::int32_t rendererSide) {
  const CDynamicVariables& store = settings();
  const std::int32_t value = store.contains(key) ? store.getInt(key) : 0;
  return value > 0 ? value : rendererSide;
}

}  // namespace

SRendererChoice chooseSoftwareRenderer(IRenderWindow* window) {
  auto software = std::make_shared<CGdiRenderer>();
  software->setLayerFactory(softwareLayerFactory(software.get()));
  SRendererChoice choice;
  choice.renderer = software;
  choice.software = true;
  choice.ready = !software->initialize(window);
  return choice;
}

CRendererHost::CRendererHost(CVelmora& engine, IRenderWindow* window, const RendererChooser& choose)
    : m_engine(engine),
      m_window(window),
      m_layerInput(std::make_unique<CEngineLayerInput>(engine)) {
  SRendererChoice choice = choose(window);
  m_renderer = std::move(choice.renderer);
  m_software = choice.software;
  m_ready = choice.ready;
  m_loaders = std::make_shared<CImageLoaders>(std::make_shared<CVelmoraPackFileFactory>());
  m_loaders->addStandardLoaders();
  const CDynamicVariables& store = settings();
  const std::int64_t cacheLimit =
      store.contains("ini.SurfaceCacheSize") ? store.getInt("ini.SurfaceCacheSize") : 0;
  std::weak_ptr<CImageLoaders> loaders = m_loaders;
  m_surfaces = std::make_unique<CSurfaceManager>(
      m_renderer.get(),
      [loaders](ISurface& surface, const std::string& fileName) {
        auto owner = loaders.lock();
        return !owner || owner->loadFile(&surface, fileName);
      },
      cacheLimit);
  m_root = CVelmoraLayer::makeGroup(m_renderer, m_surfaces.get(), &m_tweens);
  m_root->setLayerInput(m_layerInput.get());

  m_logicalWidth = logicalSide("ini.Width", m_renderer->getWidth());
  m_logicalHeight = logicalSide("ini.Height", m_renderer->getHeight());
  m_sideCut = store.contains("ini.SideCut") && store.getBool("ini.SideCut");
  loadSidePicture();
  updateLayout();
  // A screen no surface may have leaves the transition undrawn; the game goes on without it.
  (void)m_transition.initialize(*m_renderer, m_logicalWidth, m_logicalHeight);
  registerTags();
}

CRendererHost::~CRendererHost() {
  // The tree goes first, while the cache and the registry it reports to still exist.
  m_root.reset();
}

void CRendererHost::loadSidePicture() {
  const CDynamicVariables& store = settings();
  const std::string name =
      store.contains("ini.SidePicture") ? store.getString("ini.SidePicture") : std::string();
  if (name.empty()) return;
  auto picture = std::make_shared<CSurface>();
  if (!m_loaders->loadFile(picture.get(), name)) m_sidePicture = picture;
}

void CRendererHost::updateLayout() {
  m_layout = computeScreenLayout(m_renderer->getWidth(), m_renderer->getHeight(), m_logicalWidth,
                                 m_logicalHeight, m_sideCut);
  for (int i = 0; i < 2; ++i) {
    m_bars[i] = m_layout.barsVisible ? makeBarSurface(m_layout.bars[i].getWidth(),
                                                      m_layout.bars[i].getHeight(), m_sidePicture)
                                     : nullptr;
  }
  m_layerInput->setScreenMatrix(m_layout.matrix());
  // The input state converts window positions back: game = (client - offset) / scale.
  if (m_layout.scale > 0.0f)
    m_engine.input().setMapping(1.0f / m_layout.scale, m_layout.offsetX, m_layout.offsetY);
}

void CRendererHost::registerTags() {
  // A name declared twice is a defect of the families, never of a game.
  for (bool (*addFamily)(CTagTable&, CRendererHost&) :
       {addLayerTags, addLayerEventTags, addAnimationTags, addTransitionTags, addTweenTags}) {
    [[maybe_unused]] const bool duplicate = addFamily(m_engine.tags(), *this);
    assert(!duplicate);
  }
}

// --- The frame -------------------------------------------------------------------------------

void CRendererHost::updateTweens(std::uint32_t now) {
  m_tweens.update(now);
}

void CRendererHost::inputPass() {
  if (!m_ready || transitionRunning()) return;
  // The same matrix as drawing, so that the pass leaves the tree's matrices (and the prepared
  // pictures that depend on them) as drawing needs them.
  m_root->inputPass(m_layout.matrix(), 255.0f);
  // FIXME: the sliders come between the tree and the message layers once they exist.
  if (m_messageLayers) m_messageLayers->messageLayerPass(m_layout.matrix(), false);
}

void CRendererHost::drawFrame() {
  if (!m_ready || !m_window) return;
  if (m_renderer->beginScene() != 0) return;
  if (m_pendingClear > 0 || m_root->getFrontChildren().empty()) {
    if (m_pendingClear > 0) --m_pendingClear;
    m_renderer->clearScreen();
  } else {
    m_renderer->setRenderTarget(nullptr);
  }
  const CMatrix2D screenMatrix = m_layout.matrix();
  m_root->drawPass(screenMatrix, 255.0f);
  drawTransitionOverlay(screenMatrix);
  // FIXME: the sliders come before the message layers once they exist.
  if (m_messageLayers) m_messageLayers->messageLayerPass(screenMatrix, true);
  m_renderer->setRenderTarget(nullptr);
  if (m_layout.barsVisible) {
    for (int i = 0; i < 2; ++i) {
      CMatrix2D at;
      at.translate(static_cast<float>(m_layout.bars[i].getLeft()),
                   static_cast<float>(m_layout.bars[i].getTop()));
      drawPicture(*m_renderer, m_bars[i], nullptr, at, 255.0f);
    }
  }
  if (m_overlay) m_overlay->drawOverWindow(*m_renderer);
  m_renderer->endScene();
}

void CRendererHost::drawTransitionOverlay(const CMatrix2D& screenMatrix) {
  m_transition.draw(*m_renderer, *m_root, screenMatrix);
}

void CRendererHost::finishTransition() {
  m_transition.finish(m_tweens, *m_root);
}

void CRendererHost::onResize() {
  // The software renderer re-reads the client size; its new buffer starts undefined, so the
  // next two frames are cleared as at start.
  m_ready = !m_renderer->initialize(m_window);
  m_pendingClear = 2;
  if (m_transition.running()) m_transition.requestCapture();
  updateLayout();
  if (m_overlay) m_overlay->onWindowResized(m_renderer->getWidth(), m_renderer->getHeight());
}

void CRendererHost::attachWindowOverlay(IWindowOverlay* overlay) {
  m_overlay = overlay;
  if (m_overlay) m_overlay->onWindowResized(m_renderer->getWidth(), m_renderer->getHeight());
}

// --- Lookups ---------------------------------------------------------------------------------

std::shared_ptr<CVelmoraLayer> CRendererHost::findForEdit(const std::string& path) const {
  return std::dynamic_pointer_cast<CVelmoraLayer>(m_root->findBack(path));
}

std::shared_ptr<CVelmoraLayer> CRendererHost::findFront(const std::string& path) const {
  return std::dynamic_pointer_cast<CVelmoraLayer>(m_root->find(path));
}

void CRendererHost::removeAllLayers() {
  // A running transition shows the tree that is going away; it ends first.
  if (m_transition.running()) m_transition.end(*m_root);
  std::vector<std::string> names;
  m_root->collectPaths(false, names, "");
  for (const std::string& name : names) m_root->insert(name, nullptr);
}

std::shared_ptr<CVelmoraLayer> CRendererHost::findTarget(const std::string& id) const {
  std::shared_ptr<CVelmoraLayer> node = findForEdit(id);
  if (!node && id == "!") node = m_root;
  if (!node && !id.empty() && id[0] == '~' && m_messageLayers)
    node = m_messageLayers->findMessageLayer(id.substr(1));
  return node;
}

void CRendererHost::setLayerVisible(const std::string& id, bool visible) {
  // A node's setter writes both of its versions, so the change shows now and survives the next
  // commit. The node on screen and the one in the edited tree differ only when a script replaced
  // the node since the last commit; both change then.
  const std::shared_ptr<CVelmoraLayer> front = findFront(id);
  const std::shared_ptr<CVelmoraLayer> back = findForEdit(id);
  if (front) front->setVisible(visible);
  if (back && back != front) back->setVisible(visible);
}

namespace {

// name.left … name.visible of one node, in the units of the layer properties.
void writeNodeInfo(const CLayerSet& node, const std::string& prefix, CVelmoraVariables& variables) {
  const CDisplayObject& object = *node.getBackObject();
  const std::shared_ptr<CLayer> image = node.getBackImage();
  variables.setInt(prefix + ".left", object.getLeft());
  variables.setInt(prefix + ".top", object.getTop());
  variables.setInt(prefix + ".width", image ? image->getWidth() : 0);
  variables.setInt(prefix + ".height", image ? image->getHeight() : 0);
  variables.setInt(prefix + ".alpha", object.getAlpha());
  variables.setInt(prefix + ".xscale", fixedToPercent(object.getXScale()));
  variables.setInt(prefix + ".yscale", fixedToPercent(object.getYScale()));
  variables.setInt(prefix + ".rotate", object.getRotate());
  variables.setInt(prefix + ".layermode", object.getLayerMode());
  variables.setInt(prefix + ".visible", object.getVisible() ? 1 : 0);
}

}  // namespace

bool CRendererHost::writeLayerInfo(const std::string& id, bool map, const std::string& name,
                                   CVelmoraVariables& variables) {
  // The scene scripts edit: a layer made or changed since the last commit reads as the script
  // left it.
  const std::shared_ptr<CVelmoraLayer> node = findForEdit(id);
  if (!node) return false;
  writeNodeInfo(*node, name, variables);
  if (!map) return true;
  const CLayerSet::ChildMap& children = node->getBackChildren();
  variables.setInt(name + ".size", static_cast<std::int32_t>(children.size()));
  std::int32_t index = 0;
  for (const auto& [childName, child] : children) {
    const std::string prefix = name + "." + std::to_string(index++);
    variables.setString(prefix + ".id", childName);
    writeNodeInfo(*child, prefix, variables);
  }
  return true;
}

}  // namespace velmora
