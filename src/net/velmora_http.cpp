/*
 * Runs one script HTTP request at a time: startRequest parses the URL, sets up a CHttpSocket with
 * headers, an optional output file and, for posts, a body, then sends it, and pollRequest drives
 * that socket on each poll of the HTTP state. Every ending passes through finish, which stores the
 * code and text in the variables the tag record names, drops the socket and fires the record's
 * handler. A socket dropped while its name lookup still runs leaves that lookup in
 * m_pendingLookups until it ends.
 */
#include "net/velmora_http.h"

#include <cassert>
#include <cstdio>
#include <thread>

#include "base/dynamic_variables.h"
#include "engine/velmora.h"
#include "files/memory.h"
#include "files/pack_file.h"
#include "net/mime_multipart.h"
#include "net/net_tags.h"
#include "net/url.h"
#include "variables/text_encoding.h"

namespace velmora {

namespace {

constexpr const char* kBadUrlText = "ドメインが見つからないか、不正なURLです";
constexpr const char* kConnectFailedText = "サーバとの通信に失敗しました";
constexpr const char* kReceiveFailedText = "サーバからの受信に失敗しました";

// A setting of 5 gives 5000 ms; 0 or less gives the fallback seconds instead.
std::chrono::milliseconds secondsSetting(const char* key, int fallback) {
  const int seconds = settings().getInt(key);
  // Zero or less would mean waiting forever; the default applies instead.
  return std::chrono::seconds(seconds > 0 ? seconds : fallback);
}

// Builds numbered parameter names such as "key0"; each reader stops at the first missing index, so
// the numbering must run on from 0 without gaps.
std::string indexed(const char* name, int index) {
  return name + std::to_string(index);
}

}  // namespace

CVelmoraHttp::CVelmoraHttp(CVelmora& engine) : m_engine(engine) {
  m_timeouts.connect = secondsSetting("ini.HttpConnectTimeout", kDefaultConnectTimeoutSeconds);
  m_timeouts.idle = secondsSetting("ini.HttpIdleTimeout", kDefaultIdleTimeoutSeconds);
  [[maybe_unused]] const bool clash = addNetTags(engine.tags(), *this);
  assert(!clash);
}

CVelmoraHttp::~CVelmoraHttp() {
  m_socket.reset();
  // Each lookup joins its thread as it goes.
  m_pendingLookups.clear();
}

const CTlsContext* CVelmoraHttp::tlsContext() {
  // Built on the first HTTPS request: loading the trust store is not free, and most games never
  // need it.
  if (!m_tls) m_tls = std::make_unique<CTlsContext>();
  return m_tls.get();
}

void CVelmoraHttp::startRequest(const CScriptBlock& block, bool post) {
  // Entered once: a second tag run while a request is in progress (from a handler) must not make
  // the HTTP state its own previous state, which would never end.
  if (m_engine.state() != kStateHttp) m_engine.setState(kStateHttp);
  m_engine.variables().setInt("s.http.cancel", 0);
  // A tag run while a request is in progress is ignored, apart from the state and the cancel flag
  // set above.
  if (m_socket) return;

  // Kept before the URL is checked, so a refused URL still reports into the tag's variables and
  // fires its handler.
  m_record = block;
  CUrl url;
  if (url.parse(block.get("url"))) {
    finishFailed(-1, kBadUrlText);
    return;
  }
  m_socket = std::make_unique<CHttpSocket>(url.secure() ? tlsContext() : nullptr, m_timeouts);
  for (int index = 0;; ++index) {
    const std::string key = indexed("header_key", index);
    const std::string value = indexed("header_value", index);
    if (!block.has(key) || !block.has(value)) break;
    m_socket->requestHeaders()[block.get(key)] = block.get(value);
  }
  if (block.has("filename")) m_socket->setOutputFile(block.get("filename"));

  // buildPostBody runs before post is called, which matters because it writes Content-Type into
  // the socket's headers.
  const bool failed = post ? m_socket->post(url, buildPostBody(block)) : m_socket->get(url);
  if (failed) finishFailed(-1, kBadUrlText);
}

// Fields go both into an &-joined form and into a multipart; the multipart is sent only when at
// least one file was read. Keys and values are joined as they stand, so key0=a, value0=1, key1=b,
// value1=2 gives "a=1&b=2".
std::string CVelmoraHttp::buildPostBody(const CScriptBlock& block) {
  std::string form;
  CMimeMultiPart multipart;
  bool hasFile = false;
  for (int index = 0;; ++index) {
    const std::string keyName = indexed("key", index);
    if (!block.has(keyName)) break;
    const std::string valueName = indexed("value", index);
    const std::string fileName = indexed("file", index);
    const std::string key = block.get(keyName);
    if (block.has(valueName)) {
      const std::string value = block.get(valueName);
      if (!form.empty()) form += '&';
      form += key + "=" + value;
      multipart.addField(key, value);
    } else if (block.has(fileName)) {
      const std::string file = block.get(fileName);
      CMemory contents;
      // readGameFile is true on failure; the key is logged and skipped, and the remaining keys
      // still go out.
      if (readGameFile(file, contents)) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "httppostタグ %sパラメータで指定されたファイルが見つかりません。",
                      keyName.c_str());
        m_engine.logBlockMessage(block, text);
        continue;
      }
      multipart.addFile(
          key, file, std::string(reinterpret_cast<const char*>(contents.data()), contents.size()));
      hasFile = true;
    } else {
      char text[256];
      std::snprintf(text, sizeof text,
                    "httppostタグ %sパラメータに対応する %sパラメータまたは "
                    "%sパラメータがありません。",
                    keyName.c_str(), valueName.c_str(), fileName.c_str());
      m_engine.logBlockMessage(block, text);
    }
  }
  if (!hasFile) {
    m_socket->requestHeaders()["Content-Type"] = "application/x-www-form-urlencoded";
    return form;
  }
  std::string body = multipart.build();
  m_socket->requestHeaders()["Content-Type"] = multipart.contentType();
  return body;
}

// True only when no request is running, which lets the HTTP state end. When waiting for
// completion, the socket is polled every millisecond until it leaves Pending, so one call covers
// the whole request.
bool CVelmoraHttp::pollRequest() {
  reapLookups();
  if (!m_socket) return true;
  CHttpSocket::EProgress progress = m_socket->pollResponse();
  while (m_waitForCompletion && progress == CHttpSocket::EProgress::Pending) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    progress = m_socket->pollResponse();
  }
  switch (progress) {
    case CHttpSocket::EProgress::Pending:
      break;
    case CHttpSocket::EProgress::Complete: {
      const int status = m_socket->status();
      std::string body = m_socket->takeBody();
      finish(status, body);
      break;
    }
    case CHttpSocket::EProgress::LookupOrSendFailed:
      finishFailed(-1, kBadUrlText);
      break;
    case CHttpSocket::EProgress::ConnectFailed:
      finishFailed(-2, kConnectFailedText);
      break;
    case CHttpSocket::EProgress::ReceiveFailed:
      finishFailed(-3, kReceiveFailedText);
      break;
  }
  // A request that ended fired its handler above; the state ends at the next poll, so that a
  // handler which called a label returns into the HTTP state and leaves it from there.
  return false;
}

void CVelmoraHttp::cancelRequest() {
  dropSocket();
  m_record = CScriptBlock();
}

// Appends the socket's HTTP error code and system error, or kErrorBadRequest and 0 when there is
// no socket, as "text(code,error)". Unless the engine's charset is 2, the message is converted
// from UTF-8 to Shift_JIS.
void CVelmoraHttp::finishFailed(int code, const char* text) {
  char message[512];
  const int errorCode = m_socket ? m_socket->httpErrorCode() : CHttpSocket::kErrorBadRequest;
  const int systemError = m_socket ? m_socket->systemError() : 0;
  std::snprintf(message, sizeof message, "%s(%d,%d)", text, errorCode, systemError);
  // Variables hold text in the script's character set.
  finish(code, m_engine.charset() == 2
                   ? std::string(message)
                   : convertTextEncoding(message, ETextEncoding::Utf8, ETextEncoding::ShiftJis));
}

// A variable whose name is empty is not set. When the body went to a file (code 0 or more and a
// filename given), the data variable is set empty. The socket is dropped and the record moved out
// before fireHandler, so a handler that starts a new request finds the service idle.
void CVelmoraHttp::finish(int code, const std::string& text) {
  CVelmoraVariables& variables = m_engine.variables();
  const std::string codeName = m_record.get("varname_code");
  const std::string dataName = m_record.get("varname_data");
  if (!codeName.empty()) variables.setInt(codeName, code);
  if (!dataName.empty()) {
    const bool toFile = code >= 0 && m_record.has("filename");
    variables.setString(dataName, toFile ? std::string() : text);
  }
  dropSocket();
  const CScriptBlock record = std::move(m_record);
  m_record = CScriptBlock();
  m_engine.fireHandler(record);
}

// A lookup that is still running is kept for reapLookups instead of being destroyed with the
// socket.
void CVelmoraHttp::dropSocket() {
  if (!m_socket) return;
  if (std::unique_ptr<CNameLookup> lookup = m_socket->takeLookup(); lookup && !lookup->finished())
    m_pendingLookups.push_back(std::move(lookup));
  m_socket.reset();
}

void CVelmoraHttp::reapLookups() {
  std::erase_if(m_pendingLookups,
                [](const std::unique_ptr<CNameLookup>& lookup) { return lookup->finished(); });
}

}  // namespace velmora
