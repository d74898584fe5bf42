#include <gtest/gtest.h>

#include "platform/app/application.hpp"
#include "platform/services/deep_link/deep_link_plugin.hpp"

namespace {

class FakeApp final : public platform::App {
 public:
  explicit FakeApp(std::vector<std::string> args) : args_(std::move(args)) { config_.deep_link_schemes = {"brenko"}; }
  const platform::AppConfig& config() const override { return config_; }
  const platform::PathService& paths() const override { return paths_; }
  platform::CommandRegistry& commands() override { return commands_; }
  const std::vector<std::string>& start_args() const override { return args_; }
  platform::Result<void> register_plugin(std::unique_ptr<platform::Plugin>) override { return {}; }
  void emit(const std::string& event, const nlohmann::json& payload) override { events.push_back({event, payload}); }
  GtkWindow* window(std::string_view) const override { return nullptr; }
  WebKitWebView* web_view(std::string_view) const override { return nullptr; }
  GtkApplication* gtk_application() const override { return nullptr; }

  // What the page gets when it asks for the pending links.
  nlohmann::json take() {
    nlohmann::json answer = "unanswered";
    commands_.dispatch("deep_link.get_current", nlohmann::json::object(),
                       platform::Responder([&](const nlohmann::json& value) { answer = value; },
                                           [&](const std::string& error) { answer = "error: " + error; }));
    return answer;
  }

  // Registers what the plugin offers, as the application does.
  void offer(platform::Result<platform::CommandTable> table) {
    ASSERT_TRUE(table.ok());
    for (auto& command : table.value().commands) ASSERT_TRUE(commands_.add(command.name, command.handler).ok());
  }

  std::vector<std::pair<std::string, nlohmann::json>> events;

 private:
  platform::AppConfig config_;
  platform::PathService paths_{"br.example.test", {}};
  platform::CommandRegistry commands_;
  std::vector<std::string> args_;
};

TEST(DeepLinkPlugin, TheStartLinkIsHandedOverOnce) {
  FakeApp app({"--automation", "brenko://pair?qr=start"});
  platform::DeepLinkPlugin plugin;
  app.offer(plugin.init(app));
  EXPECT_EQ(app.take(), nlohmann::json({"brenko://pair?qr=start"}));
  // A reloaded page, or a new gate, asks again: the one-time link is not submitted twice.
  EXPECT_EQ(app.take(), nlohmann::json(nullptr));
}

TEST(DeepLinkPlugin, ForwardedLinksWaitForThePageInOrder) {
  FakeApp app({});
  platform::DeepLinkPlugin plugin;
  app.offer(plugin.init(app));
  // Forwarded while the page is loading or has no listener: nobody takes them yet.
  plugin.on_second_instance(app, {"brenko://pair?qr=one", "--x"});
  plugin.on_second_instance(app, {});
  plugin.on_second_instance(app, {"brenko://pair?qr=two"});
  EXPECT_EQ(app.events.size(), 2u);
  EXPECT_EQ(app.events.front().first, "deep-link://new-url");
  // The event says how many links wait, never which: any listener of the window sees it.
  EXPECT_EQ(app.events.front().second, nlohmann::json(1));
  EXPECT_EQ(app.take(), nlohmann::json({"brenko://pair?qr=one", "brenko://pair?qr=two"}));
  EXPECT_EQ(app.take(), nlohmann::json(nullptr));
}

}  // namespace
