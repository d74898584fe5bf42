/*
 * Collects plugins, commands, schemes and hooks in a builder and runs them as one GTK application.
 * AppBuilder::run puts a RunningApp on its stack and lets the command-line signal drive it: the
 * first signal builds the web context, window and bridge, and later ones from other processes go
 * to second_instance. Crashes and hangs of the page meet in recover_page. Whoever ends the
 * application records the reason first and then quits the main loop; run reads these records once
 * the loop has returned. Starting moves the handlers and plugins out of the builder, so a builder
 * serves one run.
 */
#include "platform/app/application.hpp"

#include <webkit2/webkit2.h>

#include <cstdio>
#include <map>

#include "platform/app/accessibility_bus.hpp"
#include "platform/app/asset_server.hpp"
#include "platform/app/crash_budget.hpp"
#include "platform/app/executable_watch.hpp"
#include "platform/app/main_window.hpp"
#include "platform/app/page_watchdog.hpp"
#include "platform/app/service_notifier.hpp"
#include "platform/bridge/script_bridge.hpp"
#include "platform/core/gobject_ptr.hpp"
#include "platform/logging/journal_log.hpp"

namespace platform {

// Filled by the builder's methods and emptied by RunningApp, which holds a reference to it: start
// moves out the commands and plugins, create_context the scheme handlers.
struct AppBuilder::State {
  bool single_instance = false;
  SecondInstanceFn on_second_instance;
  std::vector<std::unique_ptr<Plugin>> plugins;
  SetupFn setup;
  std::vector<std::pair<std::string, SchemeHandler>> schemes;
  std::vector<std::pair<std::string, CommandHandler>> commands;
};

namespace {

// Finds an embedded script by name. Without an asset table, or without a script of that name, the
// result is an empty string and not an error.
std::string injected_script(const AppConfig& config, std::string_view name) {
  if (config.assets == nullptr) return {};
  for (const auto& script : config.assets->injected_scripts) {
    if (script.name == name) return std::string(script.source);
  }
  return {};
}

// Runs `fn` inside a callback from C: what it throws is logged, never unwound into GLib or WebKit.
template <typename Fn>
void guard_c_callback(const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& error) {
    logging::log(logging::Priority::Error, "app", std::string(what) + " failed: " + error.what());
  } catch (...) {
    logging::log(logging::Priority::Error, "app", std::string(what) + " failed");
  }
}

class RunningApp final : public App {
 public:
  // paths_ and policy_ are built from config_, not from the parameter, which has been moved from
  // by then. Members are initialised in declaration order, so config_ must stay declared before
  // both.
  RunningApp(AppConfig config, AppBuilder::State& state, std::vector<std::string> args)
      : config_(std::move(config)),
        paths_(config_.identifier, config_.resource_dir),
        state_(state),
        args_(std::move(args)),
        policy_(config_.window.label, config_.origin()) {}

  ~RunningApp() override {
    // The bridge still holds the view here; nothing may reach this object through it afterwards.
    if (view_ != nullptr) g_signal_handlers_disconnect_by_data(view_, this);
  }
  RunningApp(const RunningApp&) = delete;
  RunningApp& operator=(const RunningApp&) = delete;

  const AppConfig& config() const override { return config_; }
  const PathService& paths() const override { return paths_; }
  CommandRegistry& commands() override { return commands_; }
  const std::vector<std::string>& start_args() const override { return args_; }

  // Adds the plugin's commands to the registry, then grants them to the page as one group. The
  // grant comes last, so a plugin whose init or command registration fails gets no permissions.
  // The plugin is kept in plugins_ because page changes and second starts are passed on to it
  // later.
  Result<void> register_plugin(std::unique_ptr<Plugin> plugin) override {
    auto table = plugin->init(*this);
    if (!table) return make_error(plugin->name() + ": " + table.error());
    PermissionGroup group{table.value().group, {}};
    for (auto& command : table.value().commands) {
      // Only the handler is moved out; the name is still needed for the error text and the
      // permission group.
      if (auto added = commands_.add(command.name, std::move(command.handler)); !added) {
        return make_error(plugin->name() + ": " + added.error());
      }
      group.commands.push_back(command.name);
    }
    policy_.grant(group);
    plugins_.push_back(std::move(plugin));
    return {};
  }

  // Before start has created the bridge, for instance during a plugin's init, an event is dropped
  // silently.
  void emit(const std::string& event, const nlohmann::json& payload) override {
    if (bridge_) bridge_->emit(event, payload);
  }

  // Null for another label and also before the view exists, so a plugin gets no window during the
  // init calls made by start.
  GtkWindow* window(std::string_view label) const override {
    if (view_ == nullptr || label != config_.window.label) return nullptr;
    return GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view_)));
  }
  WebKitWebView* web_view(std::string_view label) const override {
    return label == config_.window.label ? view_ : nullptr;
  }
  GtkApplication* gtk_application() const override { return gapp_; }

  // Only sets a flag. After the loop has ended, run uses it to report ClosedByPage, unless an
  // error or a restart takes precedence.
  void note_page_close() override { closed_by_page_ = true; }
  bool closed_by_page() const { return closed_by_page_; }

  // False as well while no watcher exists: before start reaches watch_executable, or when the
  // executable's path could not be read.
  bool update_pending() const override { return executable_ && executable_->replaced(); }
  Result<void> restart_for_update() override {
    if (!update_pending()) return make_error("no update is pending");
    // A restart already recorded counts as success and keeps its arguments; a second request does
    // not overwrite it.
    if (restart_) return {};
    logging::log(logging::Priority::Notice, "update", "restarting into the installed version");
    restart_ =
        RunError{RunError::Kind::Restart, "restart into the installed version", executable_->path().string(), {}};
    g_application_quit(G_APPLICATION(gapp_));
    return {};
  }
  const std::optional<RunError>& restart() const { return restart_; }

  // First start: plugins, web context, window, then the setup step.
  std::optional<RunError> start(GtkApplication* gapp) {
    // Set before the plugins are initialised, as their init may ask for gtk_application.
    gapp_ = gapp;
    // Host commands are registered ahead of the plugins' commands. Each is allowed by its own name
    // and not through a plugin's permission group.
    for (auto& [name, handler] : state_.commands) {
      if (auto added = commands_.add(name, std::move(handler)); !added)
        return RunError{RunError::Kind::Run, added.error()};
      policy_.allow_host_command(name);
    }
    for (auto& plugin : state_.plugins) {
      if (auto registered = register_plugin(std::move(plugin)); !registered) {
        return RunError{RunError::Kind::Run, registered.error()};
      }
    }
    // What is left are empty pointers, since register_plugin took over the plugins.
    state_.plugins.clear();

    context_ = create_context();
    view_ = create_main_window(gapp, context_.get(), config_);
    if (view_ == nullptr) return RunError{RunError::Kind::Setup, "the main window could not be created"};
    // The signals and the bridge are set up before the page is loaded, so the first commit already
    // reaches on_load_changed and the page finds its bridge in place.
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    bridge_ = std::make_unique<ScriptBridge>(view_, config_.window.label, injected_script(config_, "bridge-relay"),
                                             policy_, commands_);
    webkit_web_view_load_uri(view_, (config_.origin() + "/" + config_.window.page).c_str());

    // Runs with the window and bridge in place. An error here skips the watchdog, the executable
    // watch and the ready notice, and on_command_line then quits the application.
    if (state_.setup) {
      if (auto ready = state_.setup(*this); !ready) return RunError{RunError::Kind::Setup, ready.error()};
    }
    // The subject "page" is what tells recover_page that this is a hang, so the text must match
    // the comparison there.
    watchdog_ = std::make_unique<PageWatchdog>(view_, ScriptBridge::kWorldName, kPageWatchdog, [this] {
      recover_page("page", "stopped answering for " + std::to_string(kPageWatchdog.limit.count() / 1000) + " s");
    });
    watch_executable();
    notifier_.ready();
    return std::nullopt;
  }

  void stopping() { notifier_.stopping(); }

  // Set when the host gave up while running; the event loop has been told to quit.
  const std::optional<RunError>& fatal() const { return fatal_; }

  // Runs in the first process when the application is started again. Without a pending update the
  // arguments go to the plugins and then to the builder's callback.
  void second_instance(const std::vector<std::string>& args, const std::string& cwd) {
    // The new version was started while this one runs: it takes over, with what it was handed.
    if (executable_) executable_->check();
    // Unlike restart_for_update, this passes the new start's arguments on, so what the user asked
    // to open is not lost in the restart.
    if (update_pending() && !restart_) {
      logging::log(logging::Priority::Notice, "update", "a start of the installed version takes over");
      restart_ = RunError{RunError::Kind::Restart, "a start of the installed version takes over",
                          executable_->path().string(), args};
      g_application_quit(G_APPLICATION(gapp_));
      return;
    }
    for (auto& plugin : plugins_) plugin->on_second_instance(*this, args);
    if (state_.on_second_instance) state_.on_second_instance(*this, args, cwd);
  }

 private:
  // The executable this process was started from; an upgrade renames a new file over that path.
  void watch_executable() {
    // The kernel names the file this process runs from and appends " (deleted)" once that file has
    // been replaced or removed. The suffix is cut so that /usr/bin/app (deleted) is watched as
    // /usr/bin/app, where the new version appears.
    GCharPtr target(g_file_read_link("/proc/self/exe", nullptr));
    if (!target) return;
    std::string path = target.get();
    if (constexpr std::string_view kDeleted = " (deleted)"; path.ends_with(kDeleted)) {
      path.resize(path.size() - kDeleted.size());
    }
    // The callback announces the update but does not restart: that is left to restart_for_update
    // or to a second start.
    executable_ = std::make_unique<ExecutableWatch>(path, kExecutableCheck, [this] {
      logging::log(
          logging::Priority::Notice, "update",
          "a new version was installed at " + executable_->path().string() + "; restarting once the terminal is idle");
      emit("app://update-ready", nlohmann::json::object());
    });
  }

  GObjectPtr<WebKitWebContext> create_context() {
    // A directory that cannot be determined leaves its string empty and is passed as null, which
    // makes WebKit fall back to its default location.
    std::string data_dir, cache_dir;
    if (auto dir = paths_.app_data_dir(); dir) data_dir = (dir.value() / kWebViewStorageDirName).string();
    if (auto dir = paths_.app_cache_dir(); dir) cache_dir = (dir.value() / kWebViewStorageDirName).string();
    auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
        "base-data-directory", data_dir.empty() ? nullptr : data_dir.c_str(), "base-cache-directory",
        cache_dir.empty() ? nullptr : cache_dir.c_str(), nullptr));
    auto context = GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
    // The page runs code downloaded at run time: keep the web process sandboxed.
    webkit_web_context_set_sandbox_enabled(context.get(), TRUE);

    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
    // Makes WebKit treat the application's own scheme as secure, as it does https. Done here so
    // that it holds before the first load.
    webkit_security_manager_register_uri_scheme_as_secure(security, config_.asset_scheme.c_str());
    webkit_web_context_register_uri_scheme(
        context.get(), config_.asset_scheme.c_str(),
        [](WebKitURISchemeRequest* request, gpointer data) {
          auto* self = static_cast<RunningApp*>(data);
          // Lives outside the guarded part: if serving the asset throws, the error is logged and
          // the request is then dropped unanswered by its destructor's owner scope.
          SchemeRequest pending(request);
          guard_c_callback("embedded asset request", [&] {
            pending.respond(serve_embedded_asset(self->config_, webkit_uri_scheme_request_get_path(request)));
          });
        },
        this, nullptr);
    for (auto& [scheme, handler] : state_.schemes) {
      // The C callback cannot capture the handler, so it is kept under its scheme's name and
      // looked up for each request through the object pointer.
      handlers_[scheme] = std::move(handler);
      webkit_web_context_register_uri_scheme(
          context.get(), scheme.c_str(),
          [](WebKitURISchemeRequest* request, gpointer data) {
            auto* self = static_cast<RunningApp*>(data);
            auto it = self->handlers_.find(webkit_uri_scheme_request_get_scheme(request));
            // A handler that throws drops its request, which then answers 500.
            if (it != self->handlers_.end()) {
              guard_c_callback("scheme request", [&] { it->second(*self, SchemeRequest(request)); });
            }
          },
          this, nullptr);
    }

    if (config_.automation) {
      webkit_web_context_set_automation_allowed(context.get(), TRUE);
      g_signal_connect(context.get(), "automation-started", G_CALLBACK(on_automation_started), this);
    }
    return context;
  }

  // Called for crashes, an exceeded memory limit and the host's own termination; only the last
  // needs no recovery.
  static void on_web_process_terminated(WebKitWebView* /*view*/, WebKitWebProcessTerminationReason reason,
                                        gpointer data) {
    auto* self = static_cast<RunningApp*>(data);
    // Ended on purpose by the host itself: nothing to recover.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    self->recover_page("web process",
                       reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "exceeded its memory limit" : "crashed");
  }

  // A crashed or hung page: reloaded in a new web process, within one budget.
  void recover_page(const std::string& subject, const std::string& why) {
    const bool hung = subject == "page";
    // Hangs and crashes count against the same budget of 3 a minute. One more within that minute
    // ends the application with a fatal error instead of reloading without end.
    if (crashes_.exceeded_after(CrashBudget::Clock::now())) {
      logging::log(logging::Priority::Error, "app",
                   "the " + subject + " " + why + "; more than " + std::to_string(kCrashesRecovered) +
                       " crashes within a minute, stopping");
      fatal_ = RunError{RunError::Kind::Fatal, "the web process keeps crashing"};
      g_application_quit(G_APPLICATION(gapp_));
      return;
    }
    logging::log(logging::Priority::Warning, "app", "the " + subject + " " + why + "; reloading the page");
    // Clears the watchdog's state so that the old page's silence is not held against the reloaded
    // one. It may be missing, as a crash can come before start has created it.
    if (watchdog_) watchdog_->reset();
    // A hung web process cannot reload itself: it is ended first (reported as ended by the host, so not twice).
    if (hung) webkit_web_view_terminate_web_process(view_);
    webkit_web_view_reload(view_);
  }

  static void on_load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer data) {
    // Commit is the point where the new document replaces the old one. The first load passes here
    // too, so plugins are also told about the initial page.
    if (event != WEBKIT_LOAD_COMMITTED) return;
    auto* self = static_cast<RunningApp*>(data);
    for (auto& plugin : self->plugins_) {
      // Guarded one by one, so a plugin that throws does not keep the others from being told.
      guard_c_callback("page change", [&] { plugin->on_page_replaced(*self); });
    }
  }

  static void on_automation_started(WebKitWebContext* /*context*/, WebKitAutomationSession* session, gpointer data) {
    auto* self = static_cast<RunningApp*>(data);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, self->config_.product_name.c_str());
    // Parts that cannot be read stay 0: "1.4" gives 1.4.0, and "2.3.1-rc" gives 2.3.1.
    unsigned major = 0, minor = 0, micro = 0;
    std::sscanf(self->config_.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
    webkit_application_info_set_version(info, major, minor, micro);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    // The unary plus turns the lambda into a plain function pointer, which G_CALLBACK can cast.
    // The driver is given the existing main view.
    g_signal_connect(session, "create-web-view",
                     G_CALLBACK(+[](WebKitAutomationSession*, gpointer d) -> WebKitWebView* {
                       return static_cast<RunningApp*>(d)->view_;
                     }),
                     self);
  }

  AppConfig config_;
  PathService paths_;
  AppBuilder::State& state_;
  std::vector<std::string> args_;
  AccessPolicy policy_;
  CommandRegistry commands_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  std::map<std::string, SchemeHandler, std::less<>> handlers_;
  GObjectPtr<WebKitWebContext> context_;
  WebKitWebView* view_ = nullptr;  // owned by the window
  GtkApplication* gapp_ = nullptr;
  static constexpr int kCrashesRecovered = 3;
  // A ping every 5 s; 30 s without an answer is a hang, far beyond any pause a
  // busy page on a loaded two-core terminal shows, within the unit's 60 s watchdog.
  static constexpr PageWatchdog::Timing kPageWatchdog{std::chrono::seconds(5), std::chrono::seconds(30)};
  std::unique_ptr<PageWatchdog> watchdog_;
  // One stat every 10 s: an upgrade is noticed within seconds, at no cost.
  static constexpr std::chrono::seconds kExecutableCheck{10};
  std::unique_ptr<ExecutableWatch> executable_;
  // Recorded before the application is told to quit and read by run after the loop; being set also
  // blocks a second restart.
  std::optional<RunError> restart_;
  ServiceNotifier notifier_;
  bool closed_by_page_ = false;
  CrashBudget crashes_{kCrashesRecovered, std::chrono::minutes(1)};
  std::optional<RunError> fatal_;
  // Declared last and so destroyed first, while the policy_ and commands_ handed to it still
  // exist.
  std::unique_ptr<ScriptBridge> bridge_;
};

// Carries a failed start out of the signal handler, whose integer result has no room for the kind
// and message.
struct RunContext {
  RunningApp* app;
  bool started = false;
  std::optional<RunError> error;
};

// Skips the program name at index 0. The array is a copy that belongs to the caller, hence
// g_strfreev.
std::vector<std::string> command_line_args(GApplicationCommandLine* command_line) {
  gint argc = 0;
  gchar** argv = g_application_command_line_get_arguments(command_line, &argc);
  std::vector<std::string> args;
  for (gint i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  g_strfreev(argv);
  return args;
}

// A remote command line comes from another process that was started while this one runs; the 0
// returned for it becomes that process's exit status. A local one starts the application once.
gint on_command_line(GApplication* gapp, GApplicationCommandLine* command_line, gpointer data) {
  auto* run = static_cast<RunContext*>(data);
  if (g_application_command_line_get_is_remote(command_line)) {
    const gchar* cwd = g_application_command_line_get_cwd(command_line);
    run->app->second_instance(command_line_args(command_line), cwd ? cwd : "");
    return 0;
  }
  if (run->started) return 0;
  run->started = true;
  run->error = run->app->start(GTK_APPLICATION(gapp));
  if (run->error) g_application_quit(gapp);
  return 0;
}

}  // namespace

AppBuilder::AppBuilder() : state_(std::make_unique<State>()) {}
// Defined here because unique_ptr needs the complete State type to delete it.
AppBuilder::~AppBuilder() = default;

AppBuilder& AppBuilder::single_instance(SecondInstanceFn on_second_instance) {
  state_->single_instance = true;
  state_->on_second_instance = std::move(on_second_instance);
  return *this;
}

AppBuilder& AppBuilder::plugin(std::unique_ptr<Plugin> plugin) {
  state_->plugins.push_back(std::move(plugin));
  return *this;
}

AppBuilder& AppBuilder::setup(SetupFn setup) {
  state_->setup = std::move(setup);
  return *this;
}

AppBuilder& AppBuilder::register_async_uri_scheme(std::string scheme, SchemeHandler handler) {
  state_->schemes.emplace_back(std::move(scheme), std::move(handler));
  return *this;
}

AppBuilder& AppBuilder::command(std::string name, CommandHandler handler) {
  state_->commands.emplace_back(std::move(name), std::move(handler));
  return *this;
}

std::optional<RunError> AppBuilder::run(AppConfig config, const std::string& program,
                                        const std::vector<std::string>& args) {
  if (!g_application_id_is_valid(config.identifier.c_str())) {
    return RunError{RunError::Kind::Run, "invalid application identifier: " + config.identifier};
  }
  start_accessibility_bus();
  GApplicationFlags flags = G_APPLICATION_HANDLES_COMMAND_LINE;
  // Without this flag GApplication would hand a second start to the process already running under
  // the same identifier.
  if (!state_->single_instance) flags = GApplicationFlags(flags | G_APPLICATION_NON_UNIQUE);
  // Reads the identifier before config is moved into RunningApp below.
  auto gapp = GObjectPtr<GtkApplication>::adopt(gtk_application_new(config.identifier.c_str(), flags));

  RunningApp app(std::move(config), *state_, args);
  RunContext run{&app};
  g_signal_connect(gapp.get(), "command-line", G_CALLBACK(on_command_line), &run);

  // The pointers refer to program and args, which outlive the run. The closing null is not
  // counted: a program with two arguments gives 4 entries and a count of 3.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const int status = g_application_run(G_APPLICATION(gapp.get()), static_cast<int>(argv.size() - 1), argv.data());
  // A restart executes the new version in this process: to its service manager it keeps running.
  if (!app.restart()) app.stopping();
  // The order sets the precedence: a failed start first, then a fatal page failure, a restart and
  // a close by the page. The bare exit status matters only when none of these was recorded.
  if (run.error) return run.error;
  if (app.fatal()) return app.fatal();
  if (app.restart()) return app.restart();
  if (app.closed_by_page()) return RunError{RunError::Kind::ClosedByPage, "the page closed the window"};
  if (status != 0) return RunError{RunError::Kind::Run, "exit status " + std::to_string(status)};
  return std::nullopt;
}

}  // namespace platform
