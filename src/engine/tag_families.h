// The engine's own tag families. Each adds its declared entries to the table and returns true
// when one of its names was already declared; the engine's constructor adds them all.
#pragma once

namespace velmora {

class CTagTable;

[[nodiscard]] bool addEngineTags(CTagTable& tags);
[[nodiscard]] bool addFlowTags(CTagTable& tags);
[[nodiscard]] bool addRunModeTags(CTagTable& tags);
[[nodiscard]] bool addWindowTags(CTagTable& tags);
[[nodiscard]] bool addHandlerTags(CTagTable& tags);
[[nodiscard]] bool addVarTags(CTagTable& tags);
[[nodiscard]] bool addFileTags(CTagTable& tags);
[[nodiscard]] bool addSaveTags(CTagTable& tags);

}  // namespace velmora
