// The HTTP tags end to end: scripts run by the engine with its HTTP service, against servers on
// 127.0.0.1 that this test starts, plain and TLS (with a certificate authority made for the
// run and named through SSL_CERT_FILE).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/engine_fixture.h"
#include "net/test_certificates.h"
#include "net/test_http_server.h"
#include "net/velmora_http.h"

namespace velmora {
namespace {

using testing::CTestHttpServer;
using testing::httpAnswer;

// The request target sits between the first and second space, so "GET /ok HTTP/1.1" gives "/ok".
std::string path(const std::string& request) {
  const std::size_t start = request.find(' ') + 1;
  return request.substr(start, request.find(' ', start) - start);
}

// The answers of the test server, by path.
std::string answer(const std::string& request) {
  const std::string target = path(request);
  if (target == "/ok") return httpAnswer(200, "hello");
  if (target == "/empty") return httpAnswer(201, "");
  // Answers with the request's own body, everything after the blank line, so tests can see exactly
  // what was sent.
  if (target == "/echo") return httpAnswer(200, request.substr(request.find("\r\n\r\n") + 4));
  if (target == "/chunked")
    return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n";
  // The relative Location "ok" resolves against "/redirect" to "/ok".
  if (target == "/redirect") return httpAnswer(302, "moved", "Location: ok\r\n");
  // Redirects to itself, so only the client's redirect limit can end it, which the tests expect to
  // show as -3.
  if (target == "/loop") return httpAnswer(301, "", "Location: /loop\r\n");
  // Neither Content-Length nor chunked framing, which the client refuses.
  if (target == "/unframed") return "HTTP/1.1 200 OK\r\n\r\nbody";
  if (target == "/huge") return "HTTP/1.1 200 OK\r\nContent-Length: 999999999999\r\n\r\n";
  // Promises 10 bytes, sends 3 and the connection then closes.
  if (target == "/cut") return "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc";
  if (target == "/silent") return CTestHttpServer::kNoAnswer;
  return httpAnswer(404, "missing");
}

class HttpTags : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The low timeouts keep cases like /silent, which never answers, short.
    settings().setInt("ini.HttpConnectTimeout", 5);
    settings().setInt("ini.HttpIdleTimeout", 1);
  }
  void TearDown() override {
    // The engine was given a raw pointer to `http`, so it is detached before the object is
    // destroyed.
    if (engine) engine->attachHttpHost(nullptr);
    http.reset();
    EngineTest::TearDown();
  }

  // Boots `script` with the HTTP service attached and runs frames until the HTTP state is over.
  void run(const std::string& script) {
    boot(script);
    // A new CVelmoraHttp per run; callers that run twice in one test detach and reset the old one
    // first.
    http = std::make_unique<CVelmoraHttp>(*engine);
    engine->attachHttpHost(http.get());
    frame();
    // At most 20000 rounds with 0.5 ms sleeps, so a request that never ends fails the test instead
    // of hanging it.
    for (int round = 0; round < 20000 && engine->state() == kStateHttp; ++round) {
      frame();
      ::usleep(500);
    }
    // After the HTTP state ends, two more frames let the script run its following [var] and [stop]
    // tags.
    frames(2);
  }

  void get(const std::string& url, const std::string& extra = "") {
    // After the request the script sets t.after and stops; *done is reached only through a label
    // passed in `extra`, and then sets t.handled.
    run("[httpget url=\"" + url + "\" varname_code=t.code varname_data=t.data" + extra +
        "]\n[var name=t.after data=1]\n[stop]\n*done\n[var name=t.handled data=1]\n[stop]\n");
  }

  std::unique_ptr<CVelmoraHttp> http;
  // A fresh server per test, started in the fixture's construction, before SetUp.
  CTestHttpServer server{answer};
};

TEST_F(HttpTags, GetStoresTheStatusAndBody) {
  const struct {
    const char* path;
    const char* code;
    const char* data;
  } cases[] = {
      {"/ok", "200", "hello"},       {"/empty", "201", ""},          {"/chunked", "200", "abcde"},
      {"/redirect", "200", "hello"}, {"/nothing", "404", "missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    get(server.base() + c.path);
    EXPECT_EQ(var("t.code"), c.code);
    EXPECT_EQ(var("t.data"), c.data);
    EXPECT_EQ(var("t.after"), "1");
    EXPECT_EQ(engine->state(), kStateStopped);
    engine->attachHttpHost(nullptr);
    http.reset();
  }
  const auto requests = server.requests();
  ASSERT_FALSE(requests.empty());
  // The Host line keeps the port because it is not the default 80.
  EXPECT_NE(requests[0].find("Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"),
            std::string::npos);
}

TEST_F(HttpTags, FailuresGiveNegativeCodes) {
  // A port nobody listens on: taken from a server that is gone again.
  std::uint16_t closedPort = 0;
  {
    CTestHttpServer gone(answer);
    closedPort = gone.port();
  }
  // Going by these cases, -1 is a URL refused before connecting, -2 a connection refused, and -3 a
  // response that is broken, redirected too often, cut short or never arrives.
  const struct {
    std::string url;
    const char* code;
  } cases[] = {
      {"ftp://127.0.0.1/", "-1"},
      {"http://127.0.0.1:0/", "-1"},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "-2"},
      {server.base() + "/loop", "-3"},
      {server.base() + "/unframed", "-3"},
      {server.base() + "/huge", "-3"},
      {server.base() + "/cut", "-3"},
      {server.base() + "/silent", "-3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    get(c.url, " label=done");
    EXPECT_EQ(var("t.code"), c.code);
    // The text, in the script's Shift_JIS, ends with the failing step and the system's error
    // number.
    const std::string data = var("t.data");
    EXPECT_EQ(data.back(), ')');
    EXPECT_EQ(static_cast<unsigned char>(data[0]), 0x83) << "a katakana lead byte";
    EXPECT_EQ(var("t.handled"), "1");
    engine->attachHttpHost(nullptr);
    http.reset();
  }
}

TEST_F(HttpTags, HeadersAndOutputFile) {
  get(server.base() + "/ok",
      " header_key0=X-One header_value0=1 header_key1=X-Two"
      " header_value1=2 header_key3=X-Skipped header_value3=3"
      " filename=out.txt");
  EXPECT_EQ(var("t.code"), "200");
  // With filename set, the body goes to the file and t.data stays empty.
  EXPECT_EQ(var("t.data"), "");
  const std::string request = server.requests().back();
  EXPECT_NE(request.find("X-One: 1\r\nX-Two: 2\r\n"), std::string::npos);
  // Keys 0 and 1 are sent; key 3 is not, since numbering ends at the missing index 2.
  EXPECT_EQ(request.find("X-Skipped"), std::string::npos);
  std::FILE* file = std::fopen((directory.path() + "/out.txt").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char text[16] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, file), 5u);
  std::fclose(file);
  EXPECT_STREQ(text, "hello");
}

TEST_F(HttpTags, CutDownloadLeavesNoFile) {
  get(server.base() + "/cut", " filename=cut.txt");
  EXPECT_EQ(var("t.code"), "-3");
  // Neither the target file nor the .download file written during the transfer is left behind.
  EXPECT_FALSE(std::filesystem::exists(directory.path() + "/cut.txt"));
  EXPECT_FALSE(std::filesystem::exists(directory.path() + "/cut.txt.download"));
}

TEST_F(HttpTags, PostSendsFormFieldsByteForByte) {
  run("[httppost url=\"" + server.base() +
      "/echo\" key0=a value0=\"x y&z\" key1=b value1=2 varname_code=t.code"
      " varname_data=t.data]\n[stop]\n");
  EXPECT_EQ(var("t.code"), "200");
  // Fields are joined as key=value with "&" and no percent-encoding, so the value "x y&z" arrives
  // unchanged.
  EXPECT_EQ(var("t.data"), "a=x y&z&b=2");
  EXPECT_NE(server.requests().back().find("Content-Type: application/x-www-form-urlencoded\r\n"),
            std::string::npos);
}

TEST_F(HttpTags, PostUploadsFilesAsMultipart) {
  write("up/data.txt", "file bytes");
  // Per the expected body, key2 (file missing on disk) and key3 (neither value nor file) give no
  // part at all.
  run("[httppost url=\"" + server.base() +
      "/echo\" key0=f file0=up/data.txt key1=t value1=v key2=g file2=absent.txt key3=h"
      " varname_code=t.code varname_data=t.data]\n[stop]\n");
  EXPECT_EQ(var("t.code"), "200");
  const std::string request = server.requests().back();
  const std::size_t type = request.find("Content-Type: multipart/form-data; boundary=");
  ASSERT_NE(type, std::string::npos);
  // 44 is the length of "Content-Type: multipart/form-data; boundary=", so this cuts out the
  // boundary up to the end of that line.
  const std::string boundary = request.substr(type + 44, request.find("\r\n", type) - type - 44);
  EXPECT_EQ(
      var("t.data"),
      "--" + boundary + "\r\nContent-Disposition: form-data; name=\"f\"; filename=\"data.txt\"" +
          "\r\n\r\nfile bytes\r\n--" + boundary +
          "\r\nContent-Disposition: form-data; name=\"t\"\r\n\r\nv\r\n--" + boundary + "--\r\n");
}

TEST_F(HttpTags, PostIsNotRedirected) {
  run("[httppost url=\"" + server.base() +
      "/redirect\" key0=a value0=1 varname_code=t.code varname_data=t.data]\n[stop]\n");
  // A POST is not followed to the Location; the 302 and its body are the result.
  EXPECT_EQ(var("t.code"), "302");
  EXPECT_EQ(var("t.data"), "moved");
}

TEST_F(HttpTags, CancelEndsTheStateWithoutResultOrHandler) {
  boot("[httpget url=\"" + server.base() +
       "/silent\" varname_code=t.code varname_data=t.data label=done]\n[stop]\n"
       "*done\n[var name=t.handled data=1]\n[stop]\n");
  http = std::make_unique<CVelmoraHttp>(*engine);
  engine->attachHttpHost(http.get());
  // /silent never answers, so after three frames the engine is still waiting in the HTTP state.
  frames(3);
  ASSERT_EQ(engine->state(), kStateHttp);
  // Setting this script variable is how a running request is cancelled.
  engine->variables().setInt("s.http.cancel", 1);
  frames(2);
  EXPECT_EQ(engine->state(), kStateStopped);
  // Cancelling stores no code and does not jump to the label.
  EXPECT_EQ(var("t.code"), "");
  EXPECT_EQ(var("t.handled"), "");
  EXPECT_FALSE(http->requestInProgress());
}

TEST_F(HttpTags, WaitingPollsEndTheRequestInTheNextFrame) {
  boot("[httpget url=\"" + server.base() +
       "/ok\" varname_code=t.code varname_data=t.data]\n[stop]\n");
  http = std::make_unique<CVelmoraHttp>(*engine);
  // With waiting enabled, the first frame leaves the engine in the HTTP state, the second stores
  // the result, the third resumes the script and the fourth reaches [stop].
  http->setWaitForCompletion(true);
  engine->attachHttpHost(http.get());
  frame();
  EXPECT_EQ(engine->state(), kStateHttp);
  frame();
  EXPECT_EQ(var("t.code"), "200");
  EXPECT_EQ(var("t.data"), "hello");
  frame();
  EXPECT_EQ(engine->state(), kStateRunning);
  frame();
  EXPECT_EQ(engine->state(), kStateStopped);
}

// TLS: the certificates are made once for the whole suite.
class HttpsTags : public HttpTags {
 protected:
  // Made once for the suite; the result is checked in each SetUp, so every TLS test fails clearly
  // when the openssl command is missing.
  static void SetUpTestSuite() {
    certificateDirectory = new TemporaryDirectory;
    certificates = new testing::STestCertificates;
    madeCertificates = testing::makeTestCertificates(certificateDirectory->path(), *certificates);
  }
  static void TearDownTestSuite() {
    delete certificates;
    delete certificateDirectory;
  }
  void SetUp() override {
    // The server certificates below come from this suite-wide setup, so a TLS test cannot run
    // without it.
    ASSERT_TRUE(madeCertificates) << "the openssl command could not make test certificates";
    HttpTags::SetUp();
    ::setenv("SSL_CERT_FILE", certificates->authority.c_str(), 1);
  }
  void TearDown() override {
    HttpTags::TearDown();
    ::unsetenv("SSL_CERT_FILE");
  }

  static inline TemporaryDirectory* certificateDirectory = nullptr;
  static inline testing::STestCertificates* certificates = nullptr;
  static inline bool madeCertificates = false;
};

TEST_F(HttpsTags, VerifiedServersAnswerAndOthersAreRefused) {
  CTestHttpServer good(answer, certificates->localCertificate, certificates->localKey);
  // Its certificate names only other.example, so a client asking for localhost must refuse it.
  CTestHttpServer wrongName(answer, certificates->otherCertificate, certificates->otherKey);
  const struct {
    std::string url;
    const char* code;
    const char* data;
  } cases[] = {
      {good.base("localhost") + "/ok", "200", "hello"},
      {good.base("127.0.0.1") + "/redirect", "200", "hello"},
      {wrongName.base("localhost") + "/ok", "-1", nullptr},
      // A plain server spoken to with TLS never gets the request in clear text.
      {"https://127.0.0.1:" + std::to_string(server.port()) + "/ok", "-1", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    get(c.url);
    EXPECT_EQ(var("t.code"), c.code);
    if (c.data) {
      EXPECT_EQ(var("t.data"), c.data);
    }
    engine->attachHttpHost(nullptr);
    http.reset();
  }
  // The plain server gets only a TLS hello, which readRequest returns at once since it does not
  // start with an upper-case letter.
  for (const std::string& request : server.requests())
    EXPECT_EQ(request.find("GET /ok"), std::string::npos);
  // The handshake fails before any request is read, so nothing is recorded.
  EXPECT_TRUE(wrongName.requests().empty());
}

TEST_F(HttpsTags, AnUnknownAuthorityIsRefused) {
  ::setenv("SSL_CERT_FILE", "/nonexistent/ca.pem", 1);
  CTestHttpServer good(answer, certificates->localCertificate, certificates->localKey);
  get(good.base() + "/ok");
  EXPECT_EQ(var("t.code"), "-1");
  EXPECT_TRUE(good.requests().empty());
}

}  // namespace
}  // namespace velmora
