// The text of an HTTP/1.1 request, and the checks that keep a script's values from writing
// anything but what they are meant to: CR, LF and other control bytes are refused in header
// names and values, and a header name must be a plain token.
#pragma once

#include <map>
#include <string>

#include "net/url.h"

namespace velmora {

inline constexpr const char* kHttpUserAgent = "CHttpSocket/1.0 (Windows) Velmora Framework";

// True when `name` is a header name that may be sent (a non-empty token).
bool validHeaderName(const std::string& name);
// True when `value` holds no control byte other than tab.
bool validHeaderValue(const std::string& value);

// A GET (`post` false) or POST request for `url`, with the extra headers in key order and, for
// a POST, the Content-Length and the body. True, and `request` unchanged, when a header cannot
// be sent.
[[nodiscard]] bool buildHttpRequest(bool post, const CUrl& url,
                                    const std::map<std::string, std::string>& headers,
                                    const std::string& body, std::string& request);

}  // namespace velmora
