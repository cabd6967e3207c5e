/*
 * Resets, saves and loads the engine's script position. resetTo moves it to an index of a file in
 * the running state, with every wait, pending tag and carried tag cleared. save writes the state a
 * load should resume in rather than the live one, and writes no deadline. load reads deadline and
 * input-wait only when the serialized data has them, otherwise keeping the values already in the
 * caret.
 */
#include "engine/velmora.h"

namespace velmora {

namespace {

// True for kStateResetFade and for every state from kStateHidden through 10 inclusive.
bool isTemporaryState(std::int32_t state) {
  return state == kStateResetFade || (state >= kStateHidden && state <= 10);
}

}  // namespace

void CVelmora::CCaret::resetTo(const std::string& newFile, std::int32_t newIndex) {
  file = newFile;
  index = newIndex;
  deadline = 0;
  waitText = false;
  waitScenario2 = false;
  waitSound = false;
  waitSoundChannel = 0;
  waitVideo = false;
  waitVideoLayer.clear();
  inputWait = false;
  pendingTags.clear();
  carriedTag = CScriptBlock();
  state = kStateRunning;
  previousState = kStateRunning;
}

// The wait check comes first, so a temporary state with a pending deadline is saved as running
// with that temporary state as previous; for example, hidden plus a deadline saves running and
// hidden.
void CVelmora::CCaret::save(CSerializer& serializer) const {
  // A position waiting for time or text resumes running after a load; one in a temporary
  // state resumes in the state the temporary one interrupted.
  const bool pendingWait = deadline != 0 || waitText || waitScenario2;
  std::int32_t savedState = state;
  std::int32_t savedPrevious = previousState;
  if (pendingWait) {
    savedState = kStateRunning;
    savedPrevious = state;
  } else if (isTemporaryState(state)) {
    savedState = previousState;
  }
  serializer.write(kFieldState, savedState);
  serializer.write(kFieldPreviousState, savedPrevious);
  serializer.write(kFieldFile, file);
  serializer.write(kFieldIndex, index);
  serializer.write(kFieldPendingTags, pendingTags);
  serializer.write(kFieldInputWait, static_cast<std::uint8_t>(inputWait ? 1 : 0));
  serializer.write(kFieldCarriedTag, static_cast<const ISerializable&>(carriedTag));
}

void CVelmora::CCaret::load(CSerializer& serializer) {
  serializer.read(kFieldState, state);
  serializer.read(kFieldPreviousState, previousState);
  serializer.read(kFieldFile, file);
  serializer.read(kFieldIndex, index);
  std::int32_t savedDeadline = 0;
  if (serializer.read(kFieldDeadline, savedDeadline)) deadline = savedDeadline;
  serializer.read(kFieldPendingTags, pendingTags);
  std::uint8_t savedInputWait = 0;
  if (serializer.read(kFieldInputWait, savedInputWait)) inputWait = savedInputWait != 0;
  serializer.read(kFieldCarriedTag, static_cast<ISerializable&>(carriedTag));
}

}  // namespace velmora
