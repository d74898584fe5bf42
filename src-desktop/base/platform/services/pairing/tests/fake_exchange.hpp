/*
 * Gives the pairing tests a scripted exchange in place of the network, with the URLs, answers and
 * scope they share. A test queues replies under a URL, runs the code, then reads the recorded
 * requests in the order they were sent. A URL without a queued reply yields an error, so an
 * unexpected call shows up as a failed step.
 */
#pragma once

#include <glib.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/services/pairing/device_service.hpp"

// Answers by URL (without the query), in order; records every request.
class FakeExchange final : public platform::pairing::HttpExchange {
 public:
  void answer(const std::string& url, platform::Result<platform::pairing::HttpAnswer> reply) {
    replies_[url].push_back(std::move(reply));
  }
  void json(const std::string& url, unsigned status, const std::string& body) {
    answer(url, platform::pairing::HttpAnswer{status, "application/json", body});
  }

  platform::Result<platform::pairing::HttpAnswer> send(const platform::pairing::HttpRequest& request) override {
    // Recorded before the lookup, so a request that gets no reply is counted as well.
    requests.push_back(request);
    // Without a '?' find gives npos and substr keeps the whole URL.
    const std::string key = request.url.substr(0, request.url.find('?'));
    auto found = replies_.find(key);
    if (found == replies_.end() || found->second.empty()) return platform::make_error("no answer for " + key);
    auto reply = found->second.front();
    // The last reply stays queued and repeats: after queuing A and B, the calls get A, B, B. To
    // change the answer at once, replace the whole fake.
    if (found->second.size() > 1) found->second.pop_front();
    return reply;
  }

  std::vector<platform::pairing::HttpRequest> requests;

 private:
  std::map<std::string, std::deque<platform::Result<platform::pairing::HttpAnswer>>> replies_;
};

inline const std::string kPairUrl = "https://central.loja.test/device/v1/pair";
inline const std::string kDeviceApi = "https://device.loja.test";
inline const std::string kLoginUrl = kDeviceApi + "/device/v1/auth/login";
inline const std::string kHeartbeatUrl = kDeviceApi + "/device/v1/devices/me/heartbeat";
inline const std::string kIdentityUrl = "https://config.loja.test/api/identity";
inline const std::string kSecret = "SEGREDO-PLANTADO-7f3a";
inline const std::string kServices =
    R"({"device-api":")" + kDeviceApi + R"(","config-manager":"https://config.loja.test"})";

// A device service that pairs by code and logs the device in.
inline void answer_a_good_pairing(FakeExchange& http) {
  http.json(kPairUrl, 200,
            R"({"deviceId":"dev-1","deviceSecret":")" + kSecret +
                R"(","tenantId":"padaria","channel":"balcao","services":)" + kServices + "}");
  http.json(kLoginUrl, 200, R"({"accessToken":"tok-1","expiresIn":900})");
  http.json(kIdentityUrl, 200, R"({"themeId":"tema","layoutId":"caixa"})");
}

inline platform::pairing::UrlScope test_scope() {
  return [](const std::string& url) -> platform::Result<void> {
    if (url.rfind("https://", 0) != 0 || url.find(".test") == std::string::npos) {
      return platform::make_error("url not allowed on the configured scope: " + url);
    }
    return {};
  };
}

// A pairing link as the pairing service issues it: the JSON text in the `qr` parameter, standard Base64.
inline std::string pairing_link_of(const std::string& json_text) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(json_text.data()), json_text.size());
  // The text is copied into the string before the GLib buffer is freed. A '+' in it is left
  // unescaped.
  std::string url = std::string("brenko://pair?qr=") + encoded;
  g_free(encoded);
  return url;
}
