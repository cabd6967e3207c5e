// CRendererHost: the engine's drawing side. It owns the renderer, the image loaders, the surface
// cache, the tween registry, the root of the layer tree, the transition state and the screen
// layout (scale, offsets, side cut, the two bars), composes every frame and runs the layer input
// pass. The shell creates it after the engine and before boot, attaches it to the engine and
// lets the frame loop call drawFrame().
//
// It also adds the display tag families (layers, tweens, transitions) to the engine's tag table;
// their handlers are bound to the host.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "display/message_layer_source.h"
#include "display/transition.h"
#include "display/tween_registry.h"
#include "display/tween_set.h"
#include "display/velmora_layer.h"
#include "display/window_overlay.h"
#include "engine/renderer_host_interface.h"
#include "graphics/gdi_renderer.h"
#include "graphics/image_loaders.h"
#include "graphics/screen_matrix.h"
#include "graphics/surface_manager.h"

namespace velmora {

class CVelmora;
class CEngineLayerInput;

// The renderer a host draws with, bound to its window.
struct SRendererChoice {
  std::shared_ptr<IGraphicsRenderer> renderer;
  // Whether `renderer` is the software renderer.
  bool software = true;
  // False when the renderer could not bind to the window (an empty client area).
  bool ready = false;
};

// Picks a renderer for a window and initialises it on that window. The shell decides between
// the renderers it can build; the display subsystem itself only knows the software one.
using RendererChooser = std::function<SRendererChoice(IRenderWindow* window)>;

// The software renderer, with the software image layers, initialised on `window`.
SRendererChoice chooseSoftwareRenderer(IRenderWindow* window);

class CRendererHost : public IRendererHost {
 public:
  // Initialises the renderer `choose` picks for `window`, builds the loaders, the cache and the
  // root, computes the screen layout and registers the display tags into `engine`.
  CRendererHost(CVelmora& engine, IRenderWindow* window,
                const RendererChooser& choose = chooseSoftwareRenderer);
  ~CRendererHost() override;
  CRendererHost(const CRendererHost&) = delete;
  CRendererHost& operator=(const CRendererHost&) = delete;

  // False when the renderer could not bind to the window (an empty client area); drawing then
  // does nothing.
  bool ready() const { return m_ready; }

  // --- IRendererHost ---------------------------------------------------------------------------
  void updateTweens(std::uint32_t now) override;
  void inputPass() override;
  void drawFrame() override;
  bool transitionRunning() const override { return m_transition.running(); }
  void finishTransition() override;
  std::int32_t screenWidth() const override { return m_logicalWidth; }
  std::int32_t screenHeight() const override { return m_logicalHeight; }
  bool softwareRenderer() const override { return m_software; }
  void onResize() override;
  void setLayerVisible(const std::string& id, bool visible) override;
  void removeAllLayers() override;
  bool writeLayerInfo(const std::string& id, bool map, const std::string& name,
                      CVelmoraVariables& variables) override;

  // --- What the display tags use --------------------------------------------------------------
  CVelmora& engine() { return m_engine; }
  CTweenRegistry& tweens() { return m_tweens; }
  // The sequence between `tweenset` and `/tweenset`.
  STweenSet& tweenSet() { return m_tweenSet; }
  CVelmoraLayer& root() { return *m_root; }
  const std::shared_ptr<CVelmoraLayer>& rootPointer() const { return m_root; }
  IGraphicsRenderer& renderer() { return *m_renderer; }
  const std::shared_ptr<IGraphicsRenderer>& rendererPointer() const { return m_renderer; }
  CSurfaceManager& surfaces() { return *m_surfaces; }
  CImageLoaders& loaders() { return *m_loaders; }
  const std::shared_ptr<CImageLoaders>& loadersPointer() const { return m_loaders; }
  CTransition& transition() { return m_transition; }
  const CScreenLayout& layout() const { return m_layout; }
  std::int32_t logicalWidth() const { return m_logicalWidth; }
  std::int32_t logicalHeight() const { return m_logicalHeight; }
  IRenderWindow* window() const { return m_window; }
  CEngineLayerInput& layerInput() { return *m_layerInput; }

  // The picture drawn over the whole window after everything else (the full-window movie); null
  // removes it. The overlay must outlive its attachment.
  void attachWindowOverlay(IWindowOverlay* overlay);

  // The node at a dotted path in the back version of the tree, the scene scripts edit; null
  // when there is none. Tags that change the scene look nodes up here, so that a node made by
  // `lyc` can be changed before the next commit.
  std::shared_ptr<CVelmoraLayer> findForEdit(const std::string& path) const;
  // The node at a dotted path in the front version (what the screen shows), or null.
  std::shared_ptr<CVelmoraLayer> findFront(const std::string& path) const;
  // The node a layer id of the layer and tween tags names: the node at the path (back version),
  // else the root for "!", else for "~NAME" the node of the message layer NAME; null when none.
  std::shared_ptr<CVelmoraLayer> findTarget(const std::string& id) const;

  // The text subsystem's message layers, drawn after the tree and named by "~" ids; null
  // detaches them (before the text host goes away).
  void setMessageLayerSource(IMessageLayerSource* source) { m_messageLayers = source; }
  IMessageLayerSource* messageLayerSource() const { return m_messageLayers; }

 private:
  void loadSidePicture();
  // Recomputes the screen layout and the bars for the renderer's size and hands the mouse
  // mapping to the input state.
  void updateLayout();
  // The running transition's overlay over the front tree, drawn after the tree.
  void drawTransitionOverlay(const CMatrix2D& screenMatrix);
  void registerTags();

  CVelmora& m_engine;
  IRenderWindow* m_window;
  bool m_software = true;
  bool m_ready = false;
  std::shared_ptr<IGraphicsRenderer> m_renderer;
  std::shared_ptr<CImageLoaders> m_loaders;
  std::unique_ptr<CSurfaceManager> m_surfaces;
  // The registry and the cache outlive the tree: a node that goes away stops its tweens and
  // gives its images back.
  CTweenRegistry m_tweens;
  STweenSet m_tweenSet;
  std::shared_ptr<CVelmoraLayer> m_root;
  // The mouse and the handler posting of the layer input pass, handed to the root.
  std::unique_ptr<CEngineLayerInput> m_layerInput;
  CTransition m_transition;
  std::int32_t m_logicalWidth = 0;
  std::int32_t m_logicalHeight = 0;
  bool m_sideCut = false;
  CScreenLayout m_layout;
  SurfacePtr m_sidePicture;
  SurfacePtr m_bars[2];
  IWindowOverlay* m_overlay = nullptr;
  IMessageLayerSource* m_messageLayers = nullptr;
  // The screen is cleared while this is positive (it starts at 2) or the tree is empty.
  std::int32_t m_pendingClear = 2;
};

}  // namespace velmora
