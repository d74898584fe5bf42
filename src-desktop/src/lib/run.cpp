#include "lib/run.hpp"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "distribution/read_distribution.hpp"
#include "lib/app_context.hpp"
#include "lib/context_thread.hpp"
#include "lib/dev_options.hpp"
#include "lib/host_name.hpp"
#include "lib/settings.hpp"
#include "lib/setup.hpp"
#include "lib/usage.hpp"
#include "lib/webview_log.hpp"
#include "mfe_proxy/cache_clear_command.hpp"
#include "mfe_proxy/cache_stats_command.hpp"
#include "mfe_proxy/disk_cache.hpp"
#include "mfe_proxy/handle.hpp"
#include "mfe_proxy/stale_temporaries.hpp"
#include "platform/app/application.hpp"
#include "platform/services/app_info/app_info_plugin.hpp"
#include "platform/services/deep_link/deep_link_plugin.hpp"
#include "platform/services/events/event_plugin.hpp"
#include "platform/services/fetch/fetch_plugin.hpp"
#include "platform/services/menu/menu_plugin.hpp"
#include "platform/services/path_ops/path_plugin.hpp"
#include "platform/services/sql/sql_plugin.hpp"
#include "platform/services/vault/vault_plugin.hpp"
#include "platform/services/webview/webview_plugin.hpp"
#include "platform/services/window/window_plugin.hpp"

namespace shell_desktop {

namespace {

constexpr int kFailureStatus = 101;

int fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  return kFailureStatus;
}

}  // namespace

int run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto options = parse_start_options(args, settings::kDevBuild);
  if (!options) return fail("erro ao iniciar o shell-desktop: " + options.error());
  if (options.value().help || options.value().version) {
    const std::string program = std::filesystem::path(argc > 0 ? argv[0] : "brenko-pdv").filename().string();
    const std::string text = options.value().help ? usage_text(program, settings::kDevBuild) : version_text(program);
    std::fputs(text.c_str(), stdout);
    return 0;
  }

  platform::AppBuilder builder;
  // The second-instance callback does nothing of its own: the deep-link
  // service announces forwarded URLs, and the window is neither raised nor
  // focused.
  builder.single_instance([](platform::App&, const std::vector<std::string>&, const std::string&) {});
  std::optional<std::filesystem::path> extra_ca_file;
  if (!options.value().extra_ca_file.empty()) extra_ca_file = options.value().extra_ca_file;
  builder.plugin(std::make_unique<platform::fetch::FetchPlugin>(extra_ca_file));
  builder.plugin(std::make_unique<platform::DeepLinkPlugin>());
  builder.plugin(std::make_unique<platform::sql::SqlPlugin>());
  builder.plugin(std::make_unique<platform::AppInfoPlugin>());
  builder.plugin(std::make_unique<platform::EventPlugin>());
  builder.plugin(std::make_unique<platform::WindowPlugin>());
  builder.plugin(std::make_unique<platform::WebViewPlugin>(settings::kDevBuild));
  builder.plugin(std::make_unique<platform::MenuPlugin>());
  builder.plugin(std::make_unique<platform::PathPlugin>());
  // The setup step runs inside a GTK callback: its failure is reported here,
  // once the event loop has returned, never by ending the process there.
  auto setup_report = std::make_shared<std::string>();
  builder.setup([setup_report](platform::App& app) -> platform::Result<void> {
    auto failure = setup_app(
        app, [](const std::filesystem::path& salt_path) -> platform::Result<std::unique_ptr<platform::Plugin>> {
          return std::unique_ptr<platform::Plugin>(std::make_unique<platform::vault::VaultPlugin>(salt_path));
        });
    if (!failure) {
      // Only the one running instance tidies the cache, before its first request.
      if (auto cache = mfe_proxy::mfe_assets_dir(app.paths().app_cache_dir()); cache) {
        mfe_proxy::remove_stale_temporaries(cache.value());
      }
      return {};
    }
    *setup_report = failure->report;
    return platform::make_error(failure->report);
  });
  builder.register_async_uri_scheme(
      "mfeproxy", mfe_proxy::make_handler({{settings::kProdDomainSuffix, settings::kStagingDomainSuffix},
                                           extra_ca_file,
                                           settings::kMfeProxyMaxBodyBytes}));
  builder.command("webview_log", webview_log);
  builder.command("host_name", host_name);

  std::optional<platform::AppConfig> context;
  auto failure = run_with_large_stack([&] { context = build_app_context(options.value()); });
  if (failure && failure->kind == ContextThreadFailure::Kind::ThreadCreation) {
    return fail("unable to create thread with 8MiB stack: " + failure->detail);
  }
  if (failure || !context) return fail("the generated Desktop `Context` panicked during creation");

  const platform::PathService paths(context->identifier, context->resource_dir);
  builder.command("read_distribution", [paths](const nlohmann::json&, platform::Responder responder) {
    read_distribution(paths, std::move(responder));
  });
  builder.command("mfeproxy_cache_stats", mfe_proxy::cache_stats_command(paths));
  builder.command("mfeproxy_cache_clear", mfe_proxy::cache_clear_command(paths));

  auto error = builder.run(std::move(*context), argv[0], options.value().args);
  if (!error) return 0;
  if (error->kind == platform::RunError::Kind::Setup) {
    return fail(setup_report->empty() ? "Failed to setup app: " + error->message : *setup_report);
  }
  if (error->kind == platform::RunError::Kind::Fatal) return fail(error->message);
  return fail("erro ao iniciar o shell-desktop: " + error->message);
}

}  // namespace shell_desktop
