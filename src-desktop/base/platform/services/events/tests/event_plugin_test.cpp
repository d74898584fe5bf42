#include <gtest/gtest.h>

#include "platform/app/application.hpp"
#include "platform/services/events/event_plugin.hpp"

namespace {

using Json = nlohmann::json;

class FakeApp final : public platform::App {
 public:
  const platform::AppConfig& config() const override { return config_; }
  const platform::PathService& paths() const override { return paths_; }
  platform::CommandRegistry& commands() override { return commands_; }
  const std::vector<std::string>& start_args() const override { return args_; }
  platform::Result<void> register_plugin(std::unique_ptr<platform::Plugin>) override { return {}; }
  void emit(const std::string& event, const Json& payload) override { to_page.push_back({event, payload}); }
  GtkWindow* window(std::string_view) const override { return nullptr; }
  WebKitWebView* web_view(std::string_view) const override { return nullptr; }
  GtkApplication* gtk_application() const override { return nullptr; }

  void offer(platform::Result<platform::CommandTable> table) {
    ASSERT_TRUE(table.ok());
    for (auto& command : table.value().commands) ASSERT_TRUE(commands_.add(command.name, command.handler).ok());
  }

  // The page's call: the value, or "error: " and the message.
  Json call(const std::string& name, const Json& args) {
    Json answer = "unanswered";
    commands_.dispatch(name, args,
                       platform::Responder([&](const Json& value) { answer = value; },
                                           [&](const std::string& error) { answer = "error: " + error; }));
    return answer;
  }

  std::vector<std::pair<std::string, Json>> to_page;

 private:
  platform::AppConfig config_;
  platform::PathService paths_{"br.example.test", {}};
  platform::CommandRegistry commands_;
  std::vector<std::string> args_;
};

TEST(EventPlugin, APageEmitReachesHostListenersOfThatEventOnly) {
  FakeApp app;
  platform::EventPlugin plugin;
  app.offer(plugin.init(app));
  std::vector<Json> sales;
  std::vector<Json> drawers;
  app.host_events().listen("caixa:venda", [&](const Json& payload) { sales.push_back(payload); });
  app.host_events().listen("caixa:gaveta", [&](const Json& payload) { drawers.push_back(payload); });

  EXPECT_EQ(app.call("event.emit", {{"event", "caixa:venda"}, {"payload", {{"total", 12.5}}}}), Json(nullptr));
  EXPECT_EQ(app.call("event.emit", {{"event", "caixa:venda"}}), Json(nullptr));
  EXPECT_EQ(sales, (std::vector<Json>{{{"total", 12.5}}, nullptr}));
  EXPECT_TRUE(drawers.empty());
  // Without a page listener nothing travels back to the page.
  EXPECT_TRUE(app.to_page.empty());
}

TEST(EventPlugin, RefusedEmitsReachNoHostListener) {
  FakeApp app;
  platform::EventPlugin plugin;
  app.offer(plugin.init(app));
  int calls = 0;
  app.host_events().listen("caixa:venda", [&](const Json&) { ++calls; });
  EXPECT_EQ(app.call("event.emit", {{"event", "caixa venda"}}), Json("error: invalid event name: caixa venda"));
  EXPECT_EQ(app.call("event.emit", Json::object()), Json("error: invalid args: missing required key event"));
  // The application has no window of that label (and here none at all).
  EXPECT_EQ(app.call("event.emit_to", {{"event", "caixa:venda"}, {"target", "segunda"}}),
            Json("error: no window labelled segunda"));
  EXPECT_EQ(calls, 0);
}

}  // namespace
