/*
 * Builds the table of vault commands, each a closure over one shared State and run through one
 * serial queue. vault.initialize opens a file and stores its handle under an id that it returns.
 * Creating or loading a client needs that id, and get, insert and remove need a client obtained
 * that way. insert and remove do not save anything themselves; the page sends vault.save for that.
 * Failures at any step go back as error results.
 */
#include "platform/services/vault/vault_plugin.hpp"

#include <map>

#include "platform/app/application.hpp"
#include "platform/app/blocking_command.hpp"
#include "platform/services/vault/vault.hpp"
#include "platform/services/vault/vault_path.hpp"

namespace platform::vault {

// Touched only by jobs of the plugin's serial queue.
struct VaultPlugin::State {
  // Also passed to resolve_vault_path as the reserved path, so the page cannot name the salt file
  // as its vault.
  std::filesystem::path salt_path;
  // Empty until init fills it, which happens before the commands that read it are built.
  std::filesystem::path local_data_dir;
  // Joined to local_data_dir before the comparison in vault.initialize, so a plain file name means
  // a file in that directory.
  std::vector<std::string> reserved_files;
  std::map<std::string, Vault> vaults;  // by resolved file path
  // Keyed by vault id, then client name. Having the id in the key lets vault.initialize drop the
  // clients of one file and leave the others.
  std::map<std::pair<std::string, std::string>, VaultClient> clients;

  // The pointer leads into a map node. std::map keeps its nodes in place when other entries are
  // added, so it holds for the rest of the job.
  Result<Vault*> vault(const nlohmann::json& args) {
    auto id = string_arg(args, "vault");
    if (!id) return make_error(id.error());
    auto it = vaults.find(id.value());
    if (it == vaults.end()) return make_error("vault not initialised: " + id.value());
    return &it->second;
  }

  // Looks at `clients` alone and does not check `vaults`. That is sound because vault.initialize
  // erases the clients of a file whenever it replaces the handle.
  Result<VaultClient*> client(const nlohmann::json& args) {
    auto id = string_arg(args, "vault");
    auto name = string_arg(args, "client");
    if (!id || !name) return make_error(!id ? id.error() : name.error());
    auto it = clients.find({id.value(), name.value()});
    if (it == clients.end()) return make_error("vault client not loaded: " + name.value());
    return &it->second;
  }

  // The loaded client and the record key a store call names.
  Result<std::pair<VaultClient*, std::string>> record(const nlohmann::json& args) {
    auto found = client(args);
    auto key = string_arg(args, "key");
    if (!found || !key) return make_error(!found ? found.error() : key.error());
    return std::pair<VaultClient*, std::string>{found.value(), key.value()};
  }
};

namespace {

using Json = nlohmann::json;

// The reply of commands that have nothing to return but success.
Result<Json> ok() { return Json(true); }

// A record value from the page: bytes, a list of byte numbers, or text.
Result<std::vector<std::uint8_t>> value_bytes(const Json& args) {
  // A missing key is an error, whereas an empty string or an empty list passes and gives a value
  // of zero bytes.
  if (!args.contains("value")) return make_error("invalid args: missing required key value");
  const Json& value = args["value"];
  if (value.is_binary()) return std::vector<std::uint8_t>(value.get_binary().begin(), value.get_binary().end());
  if (value.is_string()) {
    // Text becomes its raw bytes without a terminator. vault.get answers in binary whatever form
    // was sent, so "ab" comes back as the bytes 97 and 98.
    const auto& text = value.get_ref<const std::string&>();
    return std::vector<std::uint8_t>(text.begin(), text.end());
  }
  if (value.is_array()) {
    std::vector<std::uint8_t> bytes;
    for (const auto& item : value) {
      // Negative numbers and fractions fail the unsigned test. The bound is checked before the
      // cast below, which would turn 256 into 0. One bad item refuses the whole list.
      if (!item.is_number_unsigned() || item.get<unsigned>() > 255)
        return make_error("invalid args `value`: not bytes");
      bytes.push_back(static_cast<std::uint8_t>(item.get<unsigned>()));
    }
    return bytes;
  }
  return make_error("invalid args `value`: expected bytes");
}

}  // namespace

VaultPlugin::VaultPlugin(std::filesystem::path salt_path, std::vector<std::string> reserved_files)
    : state_(std::make_shared<State>()) {
  state_->salt_path = std::move(salt_path);
  state_->reserved_files = std::move(reserved_files);
}

VaultPlugin::~VaultPlugin() = default;

// Without a local data directory there is nothing to confine vault files to, so no command table
// is returned.
Result<CommandTable> VaultPlugin::init(App& app) {
  auto local_data = app.paths().app_local_data_dir();
  if (!local_data) return make_error(local_data.error());
  state_->local_data_dir = local_data.value();
  // One queue for all seven commands is what lets them use the maps in State without a lock.
  auto queue = std::make_shared<SerialQueue>();
  // Each command holds its own share of the state, so a job that outlives the plugin object still
  // finds valid maps.
  auto state = state_;

  const std::pair<const char*, BlockingCommand> table[] = {
      {"vault.initialize",
       [state](const Json& args) -> Result<Json> {
         auto path = string_arg(args, "path");
         auto password = string_arg(args, "password");
         if (!path || !password) return make_error(!path ? path.error() : password.error());
         // The resolved path serves the reserved_files check below; Vault::open is given the
         // page's own text again.
         auto resolved = resolve_vault_path(state->local_data_dir, path.value(), state->salt_path);
         if (!resolved) return make_error(resolved.error());
         for (const auto& reserved : state->reserved_files) {
           // Both sides are normalised so that spelling does not matter. With the directory /data
           // and the entry a.vault, a request for /data/sub/../a.vault becomes /data/a.vault and
           // is refused.
           if (resolved.value().lexically_normal() == (state->local_data_dir / reserved).lexically_normal()) {
             return make_error("vault file reserved for the host: " + path.value());
           }
         }
         // A file that does not open with this password is an error and stays
         // as it is: a wrong password must never cost the stored records.
         auto opened = Vault::open(state->local_data_dir, path.value(), password.value(), state->salt_path);
         if (!opened) return make_error(opened.error());
         // Copied out before the handle is moved into the map. The page has to send this exact
         // string back as `vault`.
         const std::string id = opened.value().path().string();
         // A second initialisation of the same file replaces the handle: the
         // key is derived again, so a changed salt or password is noticed.
         state->vaults.insert_or_assign(id, std::move(opened).value());
         // These clients came from the handle just replaced, so the page has to create or load
         // them again.
         std::erase_if(state->clients, [&id](const auto& entry) { return entry.first.first == id; });
         // `recovered` is null because this command reports a file that does not open instead of
         // setting it aside.
         return Json{{"vault", id}, {"recovered", nullptr}};
       }},
      {"vault.create_client",
       [state](const Json& args) -> Result<Json> {
         auto vault = state->vault(args);
         auto name = string_arg(args, "client");
         if (!vault || !name) return make_error(!vault ? vault.error() : name.error());
         auto client = vault.value()->create_client(name.value());
         if (!client) return make_error(client.error());
         // The key uses the same path string that vault.initialize returned as the id, so client()
         // finds the entry from the page's arguments. Creating the same name again replaces the
         // handle held here.
         state->clients.insert_or_assign({vault.value()->path().string(), name.value()}, std::move(client).value());
         return ok();
       }},
      {"vault.load_client",
       [state](const Json& args) -> Result<Json> {
         auto vault = state->vault(args);
         auto name = string_arg(args, "client");
         if (!vault || !name) return make_error(!vault ? vault.error() : name.error());
         auto client = vault.value()->load_client(name.value());
         // Returning here leaves a handle already held under this name in place.
         if (!client) return make_error(client.error());
         state->clients.insert_or_assign({vault.value()->path().string(), name.value()}, std::move(client).value());
         return ok();
       }},
      {"vault.get",
       [state](const Json& args) -> Result<Json> {
         auto record = state->record(args);
         if (!record) return make_error(record.error());
         auto value = record.value().first->get(record.value().second);
         // A key without a value is not an error: the call resolves with null, which the page can
         // tell from an empty binary value.
         if (!value) return Json{{"value", nullptr}};
         return Json{{"value", Json::binary_t(std::vector<std::uint8_t>(value->begin(), value->end()))}};
       }},
      {"vault.insert",
       [state](const Json& args) -> Result<Json> {
         auto record = state->record(args);
         if (!record) return make_error(record.error());
         // Read after the lookup, so an unknown client is reported before a malformed value.
         auto bytes = value_bytes(args);
         if (!bytes) return make_error(bytes.error());
         record.value().first->insert(record.value().second, bytes.value());
         return ok();
       }},
      {"vault.remove",
       [state](const Json& args) -> Result<Json> {
         auto record = state->record(args);
         if (!record) return make_error(record.error());
         record.value().first->remove(record.value().second);
         return ok();
       }},
      {"vault.save",
       [state](const Json& args) -> Result<Json> {
         auto vault = state->vault(args);
         if (!vault) return make_error(vault.error());
         // Saving is per vault, so the call needs no `client` argument.
         auto saved = vault.value()->save();
         if (!saved) return make_error(saved.error());
         return ok();
       }},
  };
  CommandTable commands{"vault", {}};
  for (const auto& [name, work] : table) commands.commands.push_back({name, queued_command(queue, work)});
  return commands;
}

}  // namespace platform::vault
