/*
 * The null window always reports a 0 x 0 client area and drops every frame handed to present().
 */
#include "platform/render_window.h"

namespace velmora {

void CNullRenderWindow::getClientSize(std::int32_t& width, std::int32_t& height) const {
  width = 0;
  height = 0;
}

void CNullRenderWindow::present(const std::uint8_t* /*pixels*/, std::int32_t /*width*/,
                                std::int32_t /*height*/, std::int32_t /*pitch*/) {}

}  // namespace velmora
