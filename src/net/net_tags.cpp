/*
 * Registers httpget and httppost, and each forwards its script block to the HTTP service with the
 * POST flag. The handlers hold `http` by reference, so it must outlive the tag table.
 */
#include "net/net_tags.h"

#include "net/velmora_http.h"

namespace velmora {

bool addNetTags(CTagTable& tags, CVelmoraHttp& http) {
  auto request = [&http](bool post) {
    return [&http, post](CVelmora&, const CScriptBlock& block, bool) {
      http.startRequest(block, post);
    };
  };
  return tags.add("net/net_tags", {
                                      {"httpget", request(false)},
                                      {"httppost", request(true)},
                                  });
}

}  // namespace velmora
