/*
 * Drives the event plugin through its commands, as a page would, with a fake application in place
 * of the real one. Calls go through the fake's command registry and are answered into a JSON
 * value, while events bound for the page are recorded in a list. The tests cover delivery to host
 * listeners, refusal of bad names and targets, the end of page listeners when the page is
 * replaced, and a web view destroyed before the plugin.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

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
  // The plugin only asks whether a window of the label exists.
  GtkWindow* window(std::string_view label) const override {
    // The address of a member serves as a non-null window. It points to no GtkWindow, so it may be
    // compared with null but never dereferenced or passed to GTK.
    return label == config_.window.label ? reinterpret_cast<GtkWindow*>(const_cast<char*>(&window_tag_)) : nullptr;
  }
  WebKitWebView* web_view(std::string_view label) const override {
    return label == config_.window.label ? view : nullptr;
  }
  GtkApplication* gtk_application() const override { return nullptr; }

  void offer(platform::Result<platform::CommandTable> table) {
    ASSERT_TRUE(table.ok());
    // A name the registry refuses fails the test here, before a call to it could mislead.
    for (auto& command : table.value().commands) ASSERT_TRUE(commands_.add(command.name, command.handler).ok());
  }

  // The page's call: the value, or "error: " and the message.
  Json call(const std::string& name, const Json& args) {
    // Stays "unanswered" if the handler calls neither function. Both capture this local by
    // reference, so the handler has to answer before dispatch returns.
    Json answer = "unanswered";
    commands_.dispatch(name, args,
                       platform::Responder([&](const Json& value) { answer = value; },
                                           [&](const std::string& error) { answer = "error: " + error; }));
    return answer;
  }

  // Event name and payload of each emit towards the page, in order.
  std::vector<std::pair<std::string, Json>> to_page;
  // Borrowed: a test that sets it owns the view and has to clear the pointer when the view goes.
  WebKitWebView* view = nullptr;

 private:
  platform::AppConfig config_;
  platform::PathService paths_{"br.example.test", {}};
  platform::CommandRegistry commands_;
  std::vector<std::string> args_;
  char window_tag_ = 0;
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
  // The second emit gave no payload, so its listener receives null rather than being skipped.
  EXPECT_EQ(sales, (std::vector<Json>{{{"total", 12.5}}, nullptr}));
  EXPECT_TRUE(drawers.empty());
  // Without a page listener nothing travels back to the page.
  EXPECT_TRUE(app.to_page.empty());
}

TEST(EventPlugin, RefusedEmitsReachNoHostListener) {
  FakeApp app;
  platform::EventPlugin plugin;
  app.offer(plugin.init(app));
  // Counts across all three refused calls, showing that validation comes before delivery to the
  // host.
  int calls = 0;
  app.host_events().listen("caixa:venda", [&](const Json&) { ++calls; });
  EXPECT_EQ(app.call("event.emit", {{"event", "caixa venda"}}), Json("error: invalid event name: caixa venda"));
  EXPECT_EQ(app.call("event.emit", Json::object()), Json("error: invalid args: missing required key event"));
  // The application has one window, of another label.
  EXPECT_EQ(app.call("event.emit_to", {{"event", "caixa:venda"}, {"target", "segunda"}}),
            Json("error: no window labelled segunda"));
  EXPECT_EQ(calls, 0);
}

TEST(EventPlugin, PageListenersEndWithTheirPage) {
  FakeApp app;
  platform::EventPlugin plugin;
  app.offer(plugin.init(app));
  // No target is given, so the listener is registered for the configured window.
  const Json id = app.call("event.listen", {{"event", "caixa:venda"}});
  ASSERT_TRUE(id.is_number_integer()) << id;
  EXPECT_EQ(app.call("event.emit", {{"event", "caixa:venda"}, {"payload", 1}}), Json(nullptr));
  EXPECT_EQ(app.to_page.size(), 1U);

  plugin.on_page_replaced(app);
  EXPECT_EQ(app.call("event.emit", {{"event", "caixa:venda"}, {"payload", 2}}), Json(nullptr));
  // Still 1: the second emit succeeds, but the cleared listener table keeps it from the page.
  EXPECT_EQ(app.to_page.size(), 1U);
}

// At exit the window (and its view) goes before the plugins: a plugin that kept the view to
// undo a connection would read freed memory (AddressSanitizer reports it).
TEST(EventPlugin, AViewGoneBeforeThePluginIsNeverTouched) {
  // Creating a web view needs an initialised GTK, which in turn needs a display.
  if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  FakeApp app;
  {
    // The inner scope makes the plugin's destructor run after the view is gone but while the
    // application still exists.
    platform::EventPlugin plugin;
    app.offer(plugin.init(app));
    // A new widget has a floating reference; sinking it makes it the test's own, which the unref
    // below then gives up.
    app.view = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new()));
    ASSERT_TRUE(app.call("event.listen", {{"event", "caixa:venda"}}).is_number_integer());
    g_object_unref(app.view);
    app.view = nullptr;
  }
  // There is no value to compare; the test passes by getting through the plugin's destruction.
  SUCCEED();
}

}  // namespace
