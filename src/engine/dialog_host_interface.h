// IDialogHost: what the engine asks of the native dialog that the `dialog` tag opens; the engine
// waits in the dialog state until the dialog's result handler ends it. CNullDialogHost stands in
// while no user-interface subsystem is attached: no dialog is ever open.
#pragma once

namespace velmora {

class IDialogHost {
 public:
  virtual ~IDialogHost() = default;

  // A window button ended the dialog state: the open dialog, if any, closes without calling its
  // result handler, so no variable is set.
  virtual void closeDialog() = 0;
};

class CNullDialogHost final : public IDialogHost {
 public:
  void closeDialog() override {}
};

}  // namespace velmora
