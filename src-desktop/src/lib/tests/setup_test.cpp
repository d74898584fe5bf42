/*
 * Runs the setup step against a fake application and checks how it ends: without a data directory,
 * with a plugin factory that fails, with success, and with a link handler that cannot be written.
 * The fake keeps the names of registered plugins, which shows whether the step got as far as
 * registration.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "lib/setup.hpp"

namespace {

// Just enough of a running application for the setup step.
class FakeApp final : public platform::App {
 public:
  FakeApp() = default;
  explicit FakeApp(std::vector<std::string> link_schemes) {
    config_.identifier = "br.example.test";
    config_.deep_link_schemes = std::move(link_schemes);
  }
  const platform::AppConfig& config() const override { return config_; }
  const platform::PathService& paths() const override { return paths_; }
  platform::CommandRegistry& commands() override { return commands_; }
  const std::vector<std::string>& start_args() const override { return args_; }
  // Keeps only the name: the plugin is destroyed without its init being called.
  platform::Result<void> register_plugin(std::unique_ptr<platform::Plugin> plugin) override {
    registered.push_back(plugin->name());
    return {};
  }
  void emit(const std::string&, const nlohmann::json&) override {}
  GtkWindow* window(std::string_view) const override { return nullptr; }
  WebKitWebView* web_view(std::string_view) const override { return nullptr; }
  GtkApplication* gtk_application() const override { return nullptr; }

  std::vector<std::string> registered;

 private:
  platform::AppConfig config_;  // by default no deep-link schemes: nothing is written to the desktop
  platform::PathService paths_{"br.example.test", {}};
  platform::CommandRegistry commands_;
  std::vector<std::string> args_;
};

class NamedPlugin final : public platform::Plugin {
 public:
  std::string name() const override { return "vault"; }
  platform::Result<platform::CommandTable> init(platform::App&) override { return platform::CommandTable{"vault", {}}; }
};

TEST(SetupStep, FailuresAreReportedToTheCallerInsteadOfEndingTheProcess) {
  FakeApp app;
  // Filled in by the factory, so the test can see which path the step derived.
  std::filesystem::path salt;
  const shell_desktop::VaultPluginFactory factory =
      [&salt](const std::filesystem::path& path) -> platform::Result<std::vector<std::unique_ptr<platform::Plugin>>> {
    salt = path;
    std::vector<std::unique_ptr<platform::Plugin>> plugins;
    plugins.push_back(std::make_unique<NamedPlugin>());
    return plugins;
  };

  // An error stands in for the directory: its text ends the report, and nothing may be registered.
  auto unresolved = shell_desktop::setup_app_with(app, platform::make_error("no home"), factory);
  ASSERT_TRUE(unresolved.has_value());
  EXPECT_EQ(unresolved->report, "nao foi possivel resolver app_local_data_dir: no home");
  EXPECT_TRUE(app.registered.empty());

  // The directory is fine here, so the report carries the factory's error under a different
  // prefix.
  auto refused = shell_desktop::setup_app_with(
      app, std::filesystem::path("/data/app"),
      [](const std::filesystem::path&) -> platform::Result<std::vector<std::unique_ptr<platform::Plugin>>> {
        return platform::make_error("no sodium");
      });
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->report, "Failed to setup app: no sodium");

  // All three calls share one application, so the single name expected below also shows that the
  // failed calls registered nothing.
  EXPECT_FALSE(shell_desktop::setup_app_with(app, std::filesystem::path("/data/app"), factory).has_value());
  EXPECT_EQ(salt, std::filesystem::path("/data/app/tavrion-pairing.salt"));
  EXPECT_EQ(app.registered, std::vector<std::string>{"vault"});
}

TEST(SetupStep, ALinkHandlerTheDesktopRefusesDoesNotStopTheStart) {
  // The desktop's data directory is a file: no entry can be written there.
  const std::string blocked = std::string(g_get_tmp_dir()) + "/setup-test-data-home-" + std::to_string(::getpid());
  // The temporary stream closes the file at the end of this statement, so it exists before the
  // step runs. The process id in its name keeps parallel runs apart.
  std::ofstream(blocked) << "not a directory";
  // Copied into a string because the pointer from g_getenv may not survive g_setenv. An unset and
  // an empty variable look the same here, and both end up unset.
  const std::string saved = g_getenv("XDG_DATA_HOME") != nullptr ? g_getenv("XDG_DATA_HOME") : "";
  g_setenv("XDG_DATA_HOME", blocked.c_str(), TRUE);

  // With a scheme configured the step has a link handler to register, unlike the default FakeApp.
  FakeApp app({"brenko"});
  const shell_desktop::VaultPluginFactory factory =
      [](const std::filesystem::path&) -> platform::Result<std::vector<std::unique_ptr<platform::Plugin>>> {
    std::vector<std::unique_ptr<platform::Plugin>> plugins;
    plugins.push_back(std::make_unique<NamedPlugin>());
    return plugins;
  };
  testing::internal::CaptureStderr();
  // setup_app resolves the data directory itself; this factory ignores the salt path and touches
  // no disk.
  const auto failure = shell_desktop::setup_app(app, factory);
  const std::string logged = testing::internal::GetCapturedStderr();

  // Undone before the checks, so that later tests in this process see the old environment whatever
  // the outcome.
  if (saved.empty()) {
    g_unsetenv("XDG_DATA_HOME");
  } else {
    g_setenv("XDG_DATA_HOME", saved.c_str(), TRUE);
  }
  std::filesystem::remove(blocked);
  // The streamed part is evaluated only when the expectation fails, that is, when there is a
  // failure to dereference.
  EXPECT_FALSE(failure.has_value()) << failure->report;
  EXPECT_EQ(app.registered, std::vector<std::string>{"vault"});
  EXPECT_NE(logged.find("[setup] link handler not registered, continuing without it: deep link: "), std::string::npos)
      << logged;
}

}  // namespace
