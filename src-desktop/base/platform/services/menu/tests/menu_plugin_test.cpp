/*
 * Drives the menu plugin the way a page would, through commands looked up by name, and then a
 * NativeMenu directly. Each plugin test builds a FakeApp, hands it the command table that init
 * returns, and only then sends commands, since the registry is empty until that point. Answers
 * land in a Json variable that starts as "unanswered", which lets a test tell a refusal given at
 * once from one that arrives later on the main context. The cases cover the image memory budget,
 * the names accepted for tray icons, the limit on trays, and the tie between a menu item and its
 * action.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/app/application.hpp"
#include "platform/core/gobject_ptr.hpp"
#include "platform/services/menu/menu_plugin.hpp"
#include "platform/services/menu/native_menu.hpp"
#include "platform/test_support/test_support.hpp"

namespace {

using Json = nlohmann::json;

// The least an App needs for the plugin to run without a display: the registry is real, while
// windows, web views and the GtkApplication are null and emitted events are dropped.
class FakeApp final : public platform::App {
 public:
  const platform::AppConfig& config() const override { return config_; }
  const platform::PathService& paths() const override { return paths_; }
  platform::CommandRegistry& commands() override { return commands_; }
  const std::vector<std::string>& start_args() const override { return args_; }
  platform::Result<void> register_plugin(std::unique_ptr<platform::Plugin>) override { return {}; }
  void emit(const std::string&, const Json&) override {}
  GtkWindow* window(std::string_view) const override { return nullptr; }
  WebKitWebView* web_view(std::string_view) const override { return nullptr; }
  GtkApplication* gtk_application() const override { return nullptr; }

  // A failed ASSERT leaves only this function, not the calling test, so the commands after it
  // would then go to a registry that lacks some or all handlers.
  void offer(platform::Result<platform::CommandTable> table) {
    ASSERT_TRUE(table.ok());
    for (auto& command : table.value().commands) ASSERT_TRUE(commands_.add(command.name, command.handler).ok());
  }

  // Starts the page's call; `answer` holds the value, "error: " and the message, or "unanswered".
  void start(const std::string& name, const Json& args, Json& answer) {
    // Set before the dispatch, because a handler may answer before dispatch returns and a later
    // assignment would wipe that answer out.
    answer = "unanswered";
    // Both callbacks hold `answer` by reference, so the caller's variable has to live until the
    // reply has come.
    commands_.dispatch(name, args,
                       platform::Responder([&answer](const Json& value) { answer = value; },
                                           [&answer](const std::string& error) { answer = "error: " + error; }));
  }
  // Fits only commands that answer before dispatch returns, as `answer` is a local here. A tray
  // with a valid icon name answers later and has to go through `start`.
  Json call(const std::string& name, const Json& args) {
    Json answer;
    start(name, args, answer);
    return answer;
  }

 private:
  platform::AppConfig config_;
  platform::PathService paths_{"br.example.test", {}};
  platform::CommandRegistry commands_;
  std::vector<std::string> args_;
};

// Compares only the beginning, so a message may go on with details. The type check comes first
// because get would throw on a number or null.
bool is_error(const Json& answer, const std::string& start) {
  return answer.is_string() && answer.get<std::string>().starts_with("error: " + start);
}

// A 2048x2048 PNG: a few kilobytes that decode to 16 MiB.
Json big_png() {
  // Four channels of 8 bits: 2048 * 2048 * 4 = 16777216 bytes once decoded.
  auto pixbuf = platform::GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 2048, 2048));
  // A new pixbuf has undefined pixels; one uniform value is also what lets the PNG shrink to a few
  // kilobytes.
  gdk_pixbuf_fill(pixbuf.get(), 0);
  gchar* buffer = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "png", nullptr, nullptr));
  // The bytes are copied here, so the buffer can be freed right after.
  Json bytes = Json::binary(std::vector<std::uint8_t>(buffer, buffer + size));
  g_free(buffer);
  return bytes;
}

TEST(MenuPlugin, LiveImagesStayWithinOneMemoryBudget) {
  FakeApp app;
  platform::MenuPlugin plugin;
  app.offer(plugin.init(app));
  const Json png = big_png();
  std::vector<std::int64_t> live;
  Json refused;
  // Stops at the first answer that is not an id; 120 only bounds the loop in case no refusal ever
  // comes.
  for (int i = 0; i < 120 && refused.is_null(); ++i) {
    const Json answer = app.call("image.new", {{"bytes", png}});
    if (answer.is_number_integer()) {
      live.push_back(answer.get<std::int64_t>());
    } else {
      refused = answer;
    }
  }
  // The fifth image would make 80 MiB. With four the budget is full, so even the 16 bytes of raw
  // pixels below are refused.
  EXPECT_EQ(live.size(), 4U);  // 64 MiB of 16 MiB images
  EXPECT_TRUE(is_error(refused, "image memory budget exceeded")) << refused;
  // Raw pixels count the same.
  EXPECT_TRUE(is_error(
      app.call("image.new", {{"rgba", Json::binary(std::vector<std::uint8_t>(16, 0))}, {"width", 2}, {"height", 2}}),
      "image memory budget exceeded"));

  // A closed image gives its memory back.
  EXPECT_EQ(app.call("resources.close", {{"rid", live.back()}}), Json(nullptr));
  EXPECT_TRUE(app.call("image.new", {{"bytes", png}}).is_number_integer());

  // A new page starts with nothing of the old one's.
  plugin.on_page_replaced(app);
  // The first image was never closed, so only the page replacement can have dropped it.
  EXPECT_TRUE(is_error(app.call("image.size", {{"rid", live.front()}}), "no image"));
  // Before the replacement three old images and the reopened one filled the 64 MiB again; this one
  // fits only if their memory was given back.
  EXPECT_TRUE(app.call("image.new", {{"bytes", png}}).is_number_integer());
}

TEST(MenuPlugin, TrayIconsAreNamedFromTheThemeOnly) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"printer", true},
      {"brenko-pdv_online.symbolic", true},
      {"org.example.Caixa", true},
      {"../../../../etc/passwd", false},
      {"/etc/passwd", false},
      {"..", false},
      {".hidden", false},
      {"-flag", false},
      {"a b", false},
      {"", false},
      {"caixa\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::valid_icon_name(c.name), c.valid) << c.name;
  // Each character is allowed on its own, so the length alone is what refuses this name.
  EXPECT_FALSE(platform::valid_icon_name(std::string(129, 'a')));

  FakeApp app;
  platform::MenuPlugin plugin;
  app.offer(plugin.init(app));
  // The command applies the same check itself and refuses before dispatch returns, which is why
  // `call` is enough.
  EXPECT_TRUE(is_error(app.call("tray.new", {{"icon", "../../../../etc/passwd"}}), "invalid icon name"));
}

TEST(MenuPlugin, TraysAreBoundedAndAskedForWithoutWaitingOnTheBus) {
  // No session bus: every tray fails, later, on the main context.
  g_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", TRUE);
  FakeApp app;
  platform::MenuPlugin plugin;
  app.offer(plugin.init(app));
  // Sized up front: the pending replies hold references to the elements, which a growing vector
  // would move.
  std::vector<Json> answers(5);
  // The main context does not run between these five calls, so the first four are still pending
  // when the fifth is judged.
  for (auto& answer : answers) app.start("tray.new", {{"icon", "printer"}}, answer);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(answers[i], Json("unanswered"));
  EXPECT_TRUE(is_error(answers[4], "too many tray icons")) << answers[4];

  const auto all_answered = [&] {
    for (int i = 0; i < 4; ++i) {
      if (answers[i] == Json("unanswered")) return false;
    }
    return true;
  };
  // Runs the main context until the four failures have been delivered.
  ASSERT_TRUE(platform::test_support::iterate_until(all_answered));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(is_error(answers[i], "tray icons need a session bus")) << answers[i];
  // Failed trays no longer count.
  Json again;
  app.start("tray.new", {{"icon", "printer"}}, again);
  EXPECT_EQ(again, Json("unanswered"));
  // Waiting also keeps `again` alive until the reply that refers to it has been written.
  EXPECT_TRUE(platform::test_support::iterate_until([&] { return again != Json("unanswered"); }));
}

// Each item keeps its own action, whatever is changed later.
TEST(NativeMenu, ItemsNeverSwapActions) {
  // The application is never run; it serves as the action map in which the menu's actions are
  // looked up below.
  auto gapp = platform::GObjectPtr<GtkApplication>::adopt(gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE));
  std::vector<std::string> activated;
  platform::NativeMenu menu(gapp.get(), 7, [&](const std::string& id, const Json&) { activated.push_back(id); });
  ASSERT_TRUE(menu.append(Json::parse(R"([{"id":"cancelar","text":"Cancelar venda"},
                                          {"id":"imprimir","text":"Imprimir"},
                                          {"id":"gaveta","text":"Abrir gaveta"}])"))
                  .ok());
  // Changes two items after they were appended; the walk below then checks that each label still
  // leads to its own id.
  ASSERT_TRUE(menu.set("cancelar", "checked", false).ok());
  ASSERT_TRUE(menu.set("imprimir", "checked", true).ok());

  // Every item of the model, in order, activated through the action it names.
  std::vector<std::string> texts;
  GMenuModel* sections = menu.model();
  for (int s = 0; s < g_menu_model_get_n_items(sections); ++s) {
    // The top level holds sections and the items sit one level down. The link comes with a
    // reference of its own, released at the end of the loop.
    GMenuModel* section = g_menu_model_get_item_link(sections, s, G_MENU_LINK_SECTION);
    for (int i = 0; i < g_menu_model_get_n_items(section); ++i) {
      gchar* label = nullptr;
      gchar* action = nullptr;
      ASSERT_TRUE(g_menu_model_get_item_attribute(section, i, G_MENU_ATTRIBUTE_LABEL, "s", &label));
      ASSERT_TRUE(g_menu_model_get_item_attribute(section, i, G_MENU_ATTRIBUTE_ACTION, "s", &action));
      texts.emplace_back(label);
      ASSERT_TRUE(g_str_has_prefix(action, "app."));
      // "app." names the action group and is not part of the name in the map, so its four
      // characters are skipped.
      GAction* named = g_action_map_lookup_action(G_ACTION_MAP(gapp.get()), action + 4);
      ASSERT_NE(named, nullptr) << action;
      g_action_activate(named, nullptr);
      g_free(label);
      g_free(action);
    }
    g_object_unref(section);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Cancelar venda", "Imprimir", "Abrir gaveta"}));
  // Both lists grow in step, one entry per item, so equal positions pair a label with the id it
  // activated and a swap would show here.
  EXPECT_EQ(activated, (std::vector<std::string>{"cancelar", "imprimir", "gaveta"}));
}

}  // namespace
