#include "platform/services/deep_link/deep_link_plugin.hpp"

#include <gio/gdesktopappinfo.h>
#include <glib.h>

#include <filesystem>

#include "platform/app/application.hpp"
#include "platform/core/gobject_ptr.hpp"
#include "platform/files/atomic_file.hpp"
#include "platform/services/deep_link/deep_link_urls.hpp"
#include "platform/services/deep_link/desktop_entry.hpp"

namespace platform {

Result<CommandTable> DeepLinkPlugin::init(App& app) {
  queue_ = std::make_shared<DeepLinkQueue>(deep_link_urls(app.start_args(), app.config().deep_link_schemes));
  return CommandTable{"deep-link",
                      {{"deep_link.get_current", [queue = queue_](const nlohmann::json&, Responder responder) {
                          const auto urls = queue->take();
                          responder.resolve(urls.empty() ? nlohmann::json(nullptr) : nlohmann::json(urls));
                        }}}};
}

void DeepLinkPlugin::on_second_instance(App& app, const std::vector<std::string>& args) {
  const auto urls = deep_link_urls(args, app.config().deep_link_schemes);
  if (urls.empty() || !queue_) return;
  // Queued first: the event only tells a listening page to come and take them.
  // It carries their number, never the links: every listener of the window
  // sees an event, and a pairing link holds a one-time token.
  queue_->push(urls);
  app.emit(kOpenUrlEvent, urls.size());
}

namespace {

std::filesystem::path user_applications_dir() {
  const char* data_home = g_get_user_data_dir();
  if (const char* env = g_getenv("XDG_DATA_HOME"); env != nullptr && g_path_is_absolute(env)) data_home = env;
  return std::filesystem::path(data_home) / "applications";
}

std::vector<std::string> system_data_dirs() {
  std::vector<std::string> dirs;
  for (const gchar* const* dir = g_get_system_data_dirs(); *dir != nullptr; ++dir) dirs.emplace_back(*dir);
  return dirs;
}

// The entry of a run from a build tree: this executable, hidden from menus.
Result<void> write_user_entry(const AppConfig& config, const std::filesystem::path& exe,
                              const std::filesystem::path& entry) {
  GCharPtr quoted(g_shell_quote(exe.string().c_str()));
  std::string mime_types;
  for (const auto& scheme : config.deep_link_schemes) mime_types += "x-scheme-handler/" + scheme + ";";
  const std::string text = "[Desktop Entry]\nType=Application\nName=" + config.product_name + "\nExec=" + quoted.get() +
                           " %u\nTerminal=false\nNoDisplay=true\nMimeType=" + mime_types + "\n" +
                           std::string(kWrittenAtStartKey) + "=true\n";
  // The desktop reads the entry at any moment: it must never see half of it.
  if (auto written = files::replace_file_atomically(entry, files::bytes_of(text), 0644); !written) {
    return make_error("deep link: " + written.error());
  }
  return {};
}

}  // namespace

Result<void> register_deep_link_schemes(const App& app) {
  const auto& config = app.config();
  if (config.deep_link_schemes.empty()) return {};
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return make_error("deep link: cannot resolve the executable: " + error.message());

  const std::string desktop_id = config.identifier + ".desktop";
  const std::filesystem::path user_entry = user_applications_dir() / desktop_id;
  std::filesystem::path entry = user_entry;
  if (auto installed = installed_desktop_entry(desktop_id, exe, system_data_dirs())) {
    // An entry a build-tree run wrote under the same name would hide the installed one.
    if (written_at_start(user_entry) && !std::filesystem::remove(user_entry, error) && error) {
      return make_error("deep link: " + user_entry.string() + ": " + error.message());
    }
    entry = *installed;
  } else if (auto written = write_user_entry(config, exe, user_entry); !written) {
    return written;
  }

  auto info = GObjectPtr<GDesktopAppInfo>::adopt(g_desktop_app_info_new_from_filename(entry.string().c_str()));
  if (!info) return make_error("deep link: invalid desktop entry " + entry.string());
  for (const auto& scheme : config.deep_link_schemes) {
    GError* raw = nullptr;
    const std::string type = "x-scheme-handler/" + scheme;
    if (!g_app_info_set_as_default_for_type(G_APP_INFO(info.get()), type.c_str(), &raw)) {
      GErrorPtr failure(raw);
      return make_error("deep link: " + type + ": " + (failure ? failure->message : "unknown error"));
    }
  }
  return {};
}

}  // namespace platform
