// CVelmoraHttp: the engine's HTTP service. It carries the one request of the `httpget` and
// `httppost` tags at a time, polled once per frame of the HTTP state, and stores its result in
// the variables the tag names before firing the tag's own handler record. It is the HTTP host
// the shell attaches to the engine, and registers the two tags when it is built.
//
// Time-outs come from the settings "ini.HttpConnectTimeout" and "ini.HttpIdleTimeout" (seconds).
// Name lookups that are still running when their request is dropped are kept here until they
// end, so dropping a request never waits for a slow name service and no lookup thread outlives
// the service.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/http_host_interface.h"
#include "net/http_socket.h"
#include "net/name_lookup.h"
#include "net/tls_context.h"
#include "script/script_block.h"

namespace velmora {

class CVelmora;

class CVelmoraHttp final : public IHttpHost {
 public:
  static constexpr int kDefaultConnectTimeoutSeconds = 30;
  static constexpr int kDefaultIdleTimeoutSeconds = 60;

  explicit CVelmoraHttp(CVelmora& engine);
  ~CVelmoraHttp() override;
  CVelmoraHttp(const CVelmoraHttp&) = delete;
  CVelmoraHttp& operator=(const CVelmoraHttp&) = delete;

  // Runs whose frames must not depend on how fast the network is (headless runs, sessions on
  // the virtual clock) wait in each poll until the request ends; the time-outs still bound the
  // wait. Interactive runs never wait.
  void setWaitForCompletion(bool wait) { m_waitForCompletion = wait; }

  bool pollRequest() override;
  void cancelRequest() override;

  // The `httpget` and `httppost` tags.
  void startRequest(const CScriptBlock& block, bool post);
  bool requestInProgress() const { return m_socket != nullptr; }

 private:
  // The body of an `httppost`, with its Content-Type put into the request headers.
  std::string buildPostBody(const CScriptBlock& block);
  void finish(int code, const std::string& text);
  void finishFailed(int code, const char* text);
  void dropSocket();
  void reapLookups();
  const CTlsContext* tlsContext();

  CVelmora& m_engine;
  CClientSocket::STimeouts m_timeouts;
  bool m_waitForCompletion = false;
  std::unique_ptr<CTlsContext> m_tls;
  std::unique_ptr<CHttpSocket> m_socket;
  CScriptBlock m_record;
  std::vector<std::unique_ptr<CNameLookup>> m_pendingLookups;
};

}  // namespace velmora
