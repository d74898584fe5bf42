#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/app_config.hpp"
#include "platform/app/host_events.hpp"
#include "platform/app/plugin.hpp"
#include "platform/app/scheme_request.hpp"
#include "platform/bridge/command_registry.hpp"
#include "platform/core/result.hpp"
#include "platform/paths/path_service.hpp"

using GtkApplication = struct _GtkApplication;
using GtkWindow = struct _GtkWindow;
using WebKitWebView = struct _WebKitWebView;

namespace platform {

class App;

using SetupFn = std::function<Result<void>(App&)>;
using SchemeHandler = std::function<void(App&, SchemeRequest)>;
using SecondInstanceFn = std::function<void(App&, const std::vector<std::string>& args, const std::string& cwd)>;

// Why the application stopped abnormally.
struct RunError {
  // Fatal: the message is the whole report (the host gave up while running).
  // ClosedByPage: the page, not the operator, closed the window.
  // Restart: a new version was installed; start `program` again with the
  // arguments a later start handed over (if any).
  enum class Kind { Setup, Run, Fatal, ClosedByPage, Restart } kind;
  std::string message;
  std::string program;
  std::vector<std::string> handed_args;
};

// The running application as plugins, commands and scheme handlers see it.
class App {
 public:
  virtual ~App() = default;
  virtual const AppConfig& config() const = 0;
  virtual const PathService& paths() const = 0;
  virtual CommandRegistry& commands() = 0;
  // Arguments of this process's own start (without the program name).
  virtual const std::vector<std::string>& start_args() const = 0;
  virtual Result<void> register_plugin(std::unique_ptr<Plugin> plugin) = 0;
  // Sends an event to the page.
  virtual void emit(const std::string& event, const nlohmann::json& payload) = 0;
  // Host code's listeners for events that the page emits.
  HostEvents& host_events() { return host_events_; }
  // The window and web view with this label, or nullptr (also before the
  // window exists). The application has one window, `config().window.label`.
  virtual GtkWindow* window(std::string_view label) const = 0;
  virtual WebKitWebView* web_view(std::string_view label) const = 0;
  virtual GtkApplication* gtk_application() const = 0;
  // The page asked to close the window: the exit that follows is not the operator's quit.
  virtual void note_page_close() {}
  // True once an upgrade replaced the program's executable.
  virtual bool update_pending() const { return false; }
  // Ends the event loop so that the installed version starts in this
  // process's place; refused while no update is pending.
  virtual Result<void> restart_for_update() { return make_error("no update is pending"); }

 private:
  HostEvents host_events_;
};

class AppBuilder {
 public:
  AppBuilder();
  ~AppBuilder();
  AppBuilder(const AppBuilder&) = delete;
  AppBuilder& operator=(const AppBuilder&) = delete;

  // Makes the application single-instance: a second start hands its
  // arguments to the running one and exits.
  AppBuilder& single_instance(SecondInstanceFn on_second_instance);
  AppBuilder& plugin(std::unique_ptr<Plugin> plugin);
  AppBuilder& setup(SetupFn setup);
  AppBuilder& register_async_uri_scheme(std::string scheme, SchemeHandler handler);
  // A host command: callable by the main window's own page without a group.
  AppBuilder& command(std::string name, CommandHandler handler);

  // Builds the application and runs the event loop until it exits. `args`
  // excludes the program name. Nothing is returned when it exited normally.
  std::optional<RunError> run(AppConfig config, const std::string& program, const std::vector<std::string>& args);

  struct State;  // defined with the implementation

 private:
  std::unique_ptr<State> state_;
};

}  // namespace platform
