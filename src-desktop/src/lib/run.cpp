/*
 * Carries the host from its arguments to its exit status. Options come first, so help, version and
 * a bad option end before anything is built. Plugins, the setup step, the module scheme and the
 * commands then go onto one builder, and the application context is built on a large-stack thread.
 * Commands that need paths wait for that context, which holds the identifier and the resource
 * directory. The result of the event loop finally becomes status 0, 101 or 102, or the start of
 * another program in this process.
 */
#include "lib/run.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
#include "lib/trust_policy.hpp"
#include "lib/usage.hpp"
#include "lib/webview_log.hpp"
#include "mfe_proxy/cache_clear_command.hpp"
#include "mfe_proxy/cache_stats_command.hpp"
#include "mfe_proxy/disk_cache.hpp"
#include "mfe_proxy/handle.hpp"
#include "platform/app/application.hpp"
#include "platform/logging/journal_log.hpp"
#include "platform/services/app_info/app_info_plugin.hpp"
#include "platform/services/crash_reports/crash_reports_plugin.hpp"
#include "platform/services/deep_link/deep_link_plugin.hpp"
#include "platform/services/events/event_plugin.hpp"
#include "platform/services/fetch/fetch_plugin.hpp"
#include "platform/services/menu/menu_plugin.hpp"
#include "platform/services/pairing/pairing_plugin.hpp"
#include "platform/services/path_ops/path_plugin.hpp"
#include "platform/services/printer/printer_plugin.hpp"
#include "platform/services/sql/sql_plugin.hpp"
#include "platform/services/vault/vault_plugin.hpp"
#include "platform/services/webview/webview_plugin.hpp"
#include "platform/services/window/window_plugin.hpp"

namespace shell_desktop {

namespace {

constexpr int kFailureStatus = 101;
// The page closed the window: a supervisor brings the terminal back (only the operator's own quit is status 0).
constexpr int kClosedByPageStatus = 102;

// Returns the status so that callers can report and leave in one statement.
int fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  return kFailureStatus;
}

// This process's own options, then the links a later start handed over (its
// own options are not taken over).
std::vector<std::string> restart_args(const StartOptions& own, const std::vector<std::string>& handed) {
  std::vector<std::string> args;
  if (own.automation) args.emplace_back("--automation");
  if (!own.extra_ca_file.empty()) args.insert(args.end(), {"--extra-ca-file", own.extra_ca_file});
  if (!own.resource_dir.empty()) args.insert(args.end(), {"--resource-dir", own.resource_dir});
  // The same parser separates the handed options from the links. If it fails, say on an option
  // without its value, none of the handed arguments are taken and the restart goes on with this
  // process's own.
  if (auto theirs = parse_start_options(handed, settings::kDevBuild); theirs) {
    args.insert(args.end(), theirs.value().args.begin(), theirs.value().args.end());
  }
  return args;
}

// The installed version starts in this process's place (same process id, so a
// supervising service manager keeps following it).
int exec_installed(const std::string& program, const std::vector<std::string>& args) {
  // The array only borrows the strings, so `program` and `args` must outlive the call. execv wants
  // non-const pointers but does not write through them; the null pointer marks the end.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // A successful execv discards this program's memory, and with it any output still buffered in
  // stdio.
  std::fflush(stdout);
  std::fflush(stderr);
  ::execv(program.c_str(), argv.data());
  // Reached only when execv failed, since on success it does not return.
  return fail("cannot start the installed version " + program + ": " + std::strerror(errno));
}

}  // namespace

int run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto options = parse_start_options(args, settings::kDevBuild);
  if (!options) return fail("erro ao iniciar o shell-desktop: " + options.error());
  if (options.value().help || options.value().version) {
    const std::string program = std::filesystem::path(argc > 0 ? argv[0] : "brenko-pdv").filename().string();
    // Help wins when both options are given.
    const std::string text = options.value().help ? usage_text(program, settings::kDevBuild) : version_text(program);
    std::fputs(text.c_str(), stdout);
    return 0;
  }

  platform::AppBuilder builder;
  // The second-instance callback does nothing of its own: the deep-link
  // service announces forwarded URLs, and the window is neither raised nor
  // focused.
  builder.single_instance([](platform::App&, const std::vector<std::string>&, const std::string&) {});
  // Stays empty without the option, so the plugins and the module handler can tell "no extra file"
  // from a path.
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
  builder.plugin(std::make_unique<platform::printer::PrinterPlugin>());
  // The setup step runs inside a GTK callback: its failure is reported here,
  // once the event loop has returned, never by ending the process there.
  auto setup_report = std::make_shared<std::string>();
  // The string is shared because the builder keeps this callback while run() reads the report
  // after the loop. The file path is captured by value, so the callback does not depend on run()'s
  // locals.
  builder.setup([setup_report, extra_ca_file](platform::App& app) -> platform::Result<void> {
    // setup_app works out the salt path and calls this factory with it; the vault plugins are
    // therefore made during setup and not with the others above.
    auto failure = setup_app(app,
                             [extra_ca_file](const std::filesystem::path& salt_path)
                                 -> platform::Result<std::vector<std::unique_ptr<platform::Plugin>>> {
                               std::vector<std::unique_ptr<platform::Plugin>> plugins;
                               // The page's own vaults may never name the terminal's.
                               plugins.push_back(std::make_unique<platform::vault::VaultPlugin>(
                                   salt_path, std::vector<std::string>{settings::kVaultFile}));
                               // Pairing gets the same salt path as the page's vaults, but the
                               // terminal's own vault file, which the plugin above is told to keep
                               // from the page.
                               plugins.push_back(std::make_unique<platform::pairing::PairingPlugin>(
                                   platform::pairing::PairingVaultFile{settings::kVaultFile, settings::kVaultClient,
                                                                       settings::kVaultPassword, salt_path},
                                   extra_ca_file));
                               return plugins;
                             });
    // The module cache is tidied by its handler, off the main thread, before its first request.
    if (!failure) return {};
    *setup_report = failure->report;
    // The report goes out twice: as the error that stops the start, and in setup_report, which is
    // what gets printed.
    return platform::make_error(failure->report);
  });
  // A build that does not trust staging names the production suffix twice.
  const TrustSettings trust = compiled_trust();
  const mfe_proxy::AllowList allow_list{trust.prod_suffix,
                                        trust.trust_staging ? trust.staging_suffix : trust.prod_suffix};
  builder.register_async_uri_scheme(
      "mfeproxy", mfe_proxy::make_handler({allow_list, extra_ca_file, settings::kMfeProxyMaxBodyBytes}));
  builder.command("webview_log", webview_log);
  builder.command("host_name", host_name);

  // Filled by the other thread through the reference capture. That is sound because
  // run_with_large_stack joins the thread before it returns.
  std::optional<platform::AppConfig> context;
  auto failure = run_with_large_stack([&] { context = build_app_context(options.value()); });
  if (failure && failure->kind == ContextThreadFailure::Kind::ThreadCreation) {
    // Only this kind carries a system reason; an exception during the build leaves `detail` empty,
    // so the message below is fixed.
    return fail("unable to create thread with 8MiB stack: " + failure->detail);
  }
  if (failure || !context) return fail("the generated Desktop `Context` panicked during creation");

  // Must be made before the context is moved into builder.run(). The command below captures its
  // own copy.
  const platform::PathService paths(context->identifier, context->resource_dir);
  builder.command("read_distribution", [paths](const nlohmann::json&, platform::Responder responder) {
    read_distribution(paths, std::move(responder));
  });
  builder.command("mfeproxy_cache_stats", mfe_proxy::cache_stats_command(paths));
  // Without a data directory the start goes on, just without crash reports.
  if (auto data_dir = paths.app_data_dir(); data_dir) {
    std::error_code error;
    // The link names the running executable whatever argv[0] says. If it cannot be read, the error
    // is dropped and the path stays empty.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    builder.plugin(std::make_unique<platform::crash_reports::CrashReportsPlugin>(data_dir.value() / "crash-reports",
                                                                                 executable.string()));
  }
  builder.command("mfeproxy_cache_clear", mfe_proxy::cache_clear_command(paths));

  settings::arm_development_hooks();
  // Blocks for the life of the application. The context is moved from here on, so nothing below
  // may read it.
  auto error = builder.run(std::move(*context), argv[0], options.value().args);
  if (!error) return 0;
  if (error->kind == platform::RunError::Kind::Setup) {
    // The setup step's report already has its final wording; the prefix is added only when the
    // step left no report.
    return fail(setup_report->empty() ? "Failed to setup app: " + error->message : *setup_report);
  }
  if (error->kind == platform::RunError::Kind::Fatal) return fail(error->message);
  // The replacement starts only after the event loop has returned. If it cannot start,
  // exec_installed returns the failure status.
  if (error->kind == platform::RunError::Kind::Restart) {
    return exec_installed(error->program, restart_args(options.value(), error->handed_args));
  }
  if (error->kind == platform::RunError::Kind::ClosedByPage) {
    platform::logging::log(platform::logging::Priority::Notice, "app",
                           error->message + "; exit status " + std::to_string(kClosedByPageStatus));
    return kClosedByPageStatus;
  }
  return fail("erro ao iniciar o shell-desktop: " + error->message);
}

}  // namespace shell_desktop
