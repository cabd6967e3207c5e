// System functions that convert or encode texts: convert_encoding, to_utf8, to_sjis,
// character_reference_to_utf8, url_encode, url_decode, base64_encode, hmac_sha1_base64.
#include "variables/system_functions.h"
#include "variables/text_encoding.h"
#include "variables/text_functions.h"

namespace velmora {

namespace {

constexpr char kMissingEncodingMessage[] =
    "[var system=\"convert_encoding\"] "
    "変換元文字コード(from)または変換先文字コード(to)の指定がありません。";
constexpr char kUnknownDestinationMessage[] =
    "[var system=\"convert_encoding\"] 変換先文字コード(to)に未知の文字コードが指定されています。";
constexpr char kUnknownSourceMessage[] =
    "[var system=\"convert_encoding\"] "
    "変換元文字コード(from)に未知の文字コードが指定されています。";

// Keys shorter than this give no digest: a short key is a configuration mistake, and an empty
// result is easier to notice than a signature that a server rejects.
constexpr std::size_t kMinimumHmacKeyLength = 20;

}  // namespace

void systemConvertEncoding(CSystemCall& call) {
  if (!call.has("from") || !call.has("to")) {
    call.host().warn(kMissingEncodingMessage);
    return;
  }
  const std::string& fromName = call.text("from");
  const std::string& toName = call.text("to");
  const auto to = textEncodingByScriptName(toName);
  // Converting an encoding into itself is refused like an unknown destination.
  if (!to || toName == fromName) {
    call.host().warn(kUnknownDestinationMessage);
    return;
  }
  const auto from = textEncodingByScriptName(fromName);
  if (!from) {
    call.host().warn(kUnknownSourceMessage);
    return;
  }
  call.setResult(convertTextEncoding(call.text("source"), *from, *to));
}

void systemToUtf8(CSystemCall& call) {
  call.setResult(
      convertTextEncoding(call.text("source"), ETextEncoding::ShiftJis, ETextEncoding::Utf8));
}

void systemToSjis(CSystemCall& call) {
  call.setResult(
      convertTextEncoding(call.text("source"), ETextEncoding::Utf8, ETextEncoding::ShiftJis));
}

void systemCharacterReferenceToUtf8(CSystemCall& call) {
  call.setResult(decodeCharacterReferences(call.text("source")));
}

void systemUrlEncode(CSystemCall& call) {
  call.setResult(urlEncode(call.text("source")));
}

void systemUrlDecode(CSystemCall& call) {
  call.setResult(urlDecode(call.text("source")));
}

void systemBase64Encode(CSystemCall& call) {
  call.setResult(base64Encode(call.text("source")));
}

void systemHmacSha1Base64(CSystemCall& call) {
  // The key is a secret: it is used here and never written anywhere else.
  const std::string& key = call.text("key");
  if (key.size() < kMinimumHmacKeyLength) {
    call.setResult(std::string());
    return;
  }
  call.setResult(base64Encode(hmacSha1(key, call.text("message"))));
}

}  // namespace velmora
