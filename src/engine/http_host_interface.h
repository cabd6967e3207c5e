// IHttpHost: what the engine asks of the HTTP service in the HTTP state, which an `httpget` or
// `httppost` tag enters and which lasts until its request ends. CNullHttpHost stands in while no
// network subsystem is attached: no request is ever in progress.
#pragma once

namespace velmora {

class IHttpHost {
 public:
  virtual ~IHttpHost() = default;

  // Once per frame of the HTTP state: polls the request in progress without blocking; a request
  // that ends stores its result and fires its handler. True when no request is in progress any
  // more, which ends the state.
  virtual bool pollRequest() = 0;
  // `s.http.cancel` was set, or a window button ended the state: the request is dropped without
  // a result and without its handler.
  virtual void cancelRequest() = 0;
};

class CNullHttpHost final : public IHttpHost {
 public:
  bool pollRequest() override { return true; }
  void cancelRequest() override {}
};

}  // namespace velmora
