#include "platform/services/pairing/pairing_plugin.hpp"

#include <glib.h>

#include "platform/app/application.hpp"
#include "platform/app/blocking_command.hpp"
#include "platform/net/extra_authorities.hpp"
#include "platform/services/deep_link/deep_link_urls.hpp"
#include "platform/services/fetch/fetch_scope.hpp"
#include "platform/services/pairing/pairing_service.hpp"

namespace platform::pairing {

namespace {

using Json = nlohmann::json;

// Userinfo in a URL would be sent as a credential to that host.
bool has_userinfo(const std::string& url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string::npos) return false;
  const auto authority_end = url.find_first_of("/?#", scheme_end + 3);
  return url.substr(scheme_end + 3, authority_end - scheme_end - 3).find('@') != std::string::npos;
}

}  // namespace

PairingPlugin::PairingPlugin(PairingVaultFile vault, std::optional<std::filesystem::path> extra_ca_file)
    : vault_(std::move(vault)), extra_ca_file_(std::move(extra_ca_file)) {}

PairingPlugin::~PairingPlugin() = default;

Result<CommandTable> PairingPlugin::init(App& app) {
  auto local_data = app.paths().app_local_data_dir();
  if (!local_data) return make_error(local_data.error());
  std::shared_ptr<const ExtraAuthorities> authorities;
  if (extra_ca_file_) {
    auto loaded = ExtraAuthorities::load(*extra_ca_file_);
    if (!loaded) return make_error(loaded.error());
    authorities = loaded.value();
  }
  const std::vector<std::string> suffixes = app.config().fetch_scope_suffixes;
  UrlScope scope = [suffixes](const std::string& url) -> Result<void> {
    if (has_userinfo(url)) return make_error("URL com credenciais recusada");
    if (auto allowed = fetch::check_fetch_scope(url, suffixes); !allowed) return make_error(allowed.error());
    return {};
  };
  service_ = std::make_shared<PairingService>(
      PairingVault{local_data.value(), vault_.file, vault_.client, vault_.password, vault_.salt_path, {}},
      std::shared_ptr<HttpExchange>(make_soup_exchange(authorities)), std::move(scope));

  for (const auto& url : deep_link_urls(app.start_args(), app.config().deep_link_schemes)) {
    service_->link_received(url);
  }

  auto service = service_;
  // The vault's calls in the order the page sent them; heartbeats on their
  // own queue, so that a hung beat never holds the vault.
  auto queue = std::make_shared<SerialQueue>();
  auto beats = std::make_shared<SerialQueue>();
  // Opening the vault derives its key (memory-hard, a good part of a second on a loaded terminal). The page's
  // first call asks for the identity anyway: opened now, the key is derived while the web process starts.
  queue->push([service]() -> MainContinuation {
    (void)service->identity();
    return {};
  });
  const std::pair<const char*, BlockingCommand> table[] = {
      {"pairing.identity", [service](const Json&) { return service->identity(); }},
      {"pairing.pair",
       [service](const Json& args) {
         const char* host = g_get_host_name();
         return service->pair(args, host ? host : "");
       }},
      {"pairing.device_token", [service](const Json&) { return service->device_token(); }},
      {"pairing.remove", [service](const Json& args) { return service->remove(args); }},
      {"pairing.operator_token", [service](const Json&) { return service->operator_token(); }},
      {"pairing.save_operator_token", [service](const Json& args) { return service->save_operator_token(args); }},
      {"pairing.clear_operator_token", [service](const Json&) { return service->clear_operator_token(); }},
  };
  CommandTable commands{"pairing", {}};
  for (const auto& [name, work] : table) commands.commands.push_back({name, queued_command(queue, work)});
  commands.commands.push_back(
      {"pairing.heartbeat", queued_command(beats, [service](const Json& args) { return service->heartbeat(args); })});
  return commands;
}

void PairingPlugin::on_second_instance(App& app, const std::vector<std::string>& args) {
  if (!service_) return;
  for (const auto& url : deep_link_urls(args, app.config().deep_link_schemes)) service_->link_received(url);
}

}  // namespace platform::pairing
