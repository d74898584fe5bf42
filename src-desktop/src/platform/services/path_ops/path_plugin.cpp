/*
 * Serves the page's path commands, which fall into two groups. path.resolve_directory turns a
 * directory name into a place on this machine, using the environment, GLib and the application's
 * own path service; the others check their JSON arguments and hand the text to path_ops. A
 * directory that is unavailable rejects the call instead of yielding an empty path.
 */
#include "platform/services/path_ops/path_plugin.hpp"

#include <glib.h>

#include <map>

#include "platform/app/application.hpp"
#include "platform/core/gobject_ptr.hpp"
#include "platform/services/path_ops/path_ops.hpp"

namespace platform {

namespace {

using Json = nlohmann::json;

// A relative value counts as unset, as the XDG rules ask: XDG_CACHE_HOME=cache yields the
// fallback.
std::string env_or(const char* variable, const std::string& fallback) {
  const char* value = g_getenv(variable);
  return value != nullptr && g_path_is_absolute(value) ? value : fallback;
}

std::string home() { return g_get_home_dir(); }

// GLib returns null for a directory the user has not configured; the empty string stands for that
// until base_directory turns it into an error.
std::string special(GUserDirectory directory) {
  const char* path = g_get_user_special_dir(directory);
  return path != nullptr ? path : "";
}

// Passes an error on and turns a found path into text, so the application's directories fit the
// same table as the others.
Result<std::string> text(Result<std::filesystem::path> path) {
  if (!path) return make_error(path.error());
  return path.value().string();
}

Result<std::string> base_directory(const App& app, const std::string& name) {
  const PathService& paths = app.paths();
  // The entries are functions so that only the requested directory is looked up, though the table
  // is rebuilt on each call. They borrow paths by reference, which holds because they run before
  // this function returns.
  const std::map<std::string, std::function<Result<std::string>()>> directories = {
      {"home", [] { return Result<std::string>(home()); }},
      {"data", [] { return Result<std::string>(env_or("XDG_DATA_HOME", home() + "/.local/share")); }},
      {"localData", [] { return Result<std::string>(env_or("XDG_DATA_HOME", home() + "/.local/share")); }},
      {"config", [] { return Result<std::string>(env_or("XDG_CONFIG_HOME", home() + "/.config")); }},
      {"cache", [] { return Result<std::string>(env_or("XDG_CACHE_HOME", home() + "/.cache")); }},
      {"runtime", [] { return Result<std::string>(env_or("XDG_RUNTIME_DIR", "")); }},
      {"temp", [] { return Result<std::string>(g_get_tmp_dir()); }},
      {"desktop", [] { return Result<std::string>(special(G_USER_DIRECTORY_DESKTOP)); }},
      {"document", [] { return Result<std::string>(special(G_USER_DIRECTORY_DOCUMENTS)); }},
      {"download", [] { return Result<std::string>(special(G_USER_DIRECTORY_DOWNLOAD)); }},
      {"picture", [] { return Result<std::string>(special(G_USER_DIRECTORY_PICTURES)); }},
      {"appData", [&paths] { return text(paths.app_data_dir()); }},
      {"appLocalData", [&paths] { return text(paths.app_local_data_dir()); }},
      {"appConfig", [&paths] { return text(paths.app_config_dir()); }},
      {"appCache", [&paths] { return text(paths.app_cache_dir()); }},
      {"appLog",
       [&paths] {
         // Logs live under the application's data directory, so a failure to find that one is
         // passed on.
         auto data = paths.app_data_dir();
         if (!data) return Result<std::string>(make_error(data.error()));
         return Result<std::string>((data.value() / "logs").string());
       }},
      {"resource", [&paths] { return text(paths.resource_dir()); }},
  };
  auto it = directories.find(name);
  if (it == directories.end()) return make_error("unknown base directory: " + name);
  auto path = it->second();
  // Empty means the lookup found nothing, as for "runtime" when XDG_RUNTIME_DIR is unset or
  // relative, since its fallback is empty.
  if (path && path.value().empty()) return make_error("unknown path: " + name + " directory");
  return path;
}

Result<std::vector<std::string>> string_list(const Json& args, const char* name) {
  if (!args.contains(name) || !args[name].is_array()) {
    return make_error(std::string("invalid args `") + name + "`: expected a list of strings");
  }
  std::vector<std::string> parts;
  for (const auto& part : args[name]) {
    // One wrong element rejects the whole list; an empty list passes, and path.join then answers
    // ".".
    if (!part.is_string()) return make_error(std::string("invalid args `") + name + "`: expected a list of strings");
    parts.push_back(part.get<std::string>());
  }
  return parts;
}

// A command over one "path" argument.
CommandHandler on_path(std::function<Json(const std::string&, const Json&)> operation) {
  // The whole args object goes along too, so an operation can read optional arguments of its own,
  // as path.basename does with ext.
  return [operation = std::move(operation)](const Json& args, Responder responder) {
    auto path = string_arg(args, "path");
    if (!path) return responder.reject(path.error());
    responder.resolve(operation(path.value(), args));
  };
}

}  // namespace

Result<CommandTable> PathPlugin::init(App& app) {
  // Captured by the directory handler as a plain pointer, so the App must outlive the table.
  App* running = &app;
  return CommandTable{
      "path",
      {
          {"path.resolve_directory",
           [running](const Json& args, Responder responder) {
             auto directory = string_arg(args, "directory");
             if (!directory) return responder.reject(directory.error());
             auto path = base_directory(*running, directory.value());
             if (!path) return responder.reject(path.error());
             responder.resolve(path.value());
           }},
          {"path.resolve",
           [](const Json& args, Responder responder) {
             auto parts = string_list(args, "paths");
             if (!parts) return responder.reject(parts.error());
             // Read at each call, so relative parts follow the process's current directory. GLib
             // hands over ownership of the string, hence the owning pointer.
             GCharPtr cwd(g_get_current_dir());
             responder.resolve(path_ops::resolve(parts.value(), cwd.get()));
           }},
          {"path.join",
           [](const Json& args, Responder responder) {
             auto parts = string_list(args, "paths");
             if (!parts) return responder.reject(parts.error());
             responder.resolve(path_ops::join(parts.value()));
           }},
          {"path.normalize",
           on_path([](const std::string& path, const Json&) { return Json(path_ops::normalize(path)); })},
          {"path.dirname", on_path([](const std::string& path, const Json&) { return Json(path_ops::dirname(path)); })},
          {"path.basename", on_path([](const std::string& path, const Json& args) {
             // A missing or non-string ext means no suffix is cut; it is not an error.
             const std::string ext =
                 args.contains("ext") && args["ext"].is_string() ? args["ext"].get<std::string>() : "";
             return Json(path_ops::basename(path, ext));
           })},
          {"path.extname", on_path([](const std::string& path, const Json&) { return Json(path_ops::extname(path)); })},
          {"path.is_absolute",
           on_path([](const std::string& path, const Json&) { return Json(path_ops::is_absolute(path)); })},
      }};
}

}  // namespace platform
