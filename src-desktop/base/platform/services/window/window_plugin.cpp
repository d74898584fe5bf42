/*
 * Answers the page's window commands by reading or changing a GTK window found by its label.
 * on_window wraps a function of window and arguments into a handler that looks the window up, runs
 * the function and resolves with its JSON; `flag` narrows this to yes/no questions, and `add`
 * files the result in the table. Commands with arguments of their own check them first and then
 * pass the responder on to such a handler. The helpers above init turn GDK state into JSON points,
 * sizes and monitors.
 */
#include "platform/services/window/window_plugin.hpp"

#include <gtk/gtk.h>

#include "platform/app/application.hpp"
#include "platform/core/gobject_ptr.hpp"

namespace platform {

namespace {

using Json = nlohmann::json;
using WindowRead = std::function<Json(GtkWindow*, const Json& args)>;

Json point(int x, int y) { return Json{{"x", x}, {"y", y}}; }
Json size(int width, int height) { return Json{{"width", width}, {"height", height}}; }

// Positions and sizes are in GDK's application pixels. Device pixels follow from scaleFactor: a
// width of 1920 at factor 2 is 3840 on the panel.
Json monitor_json(GdkMonitor* monitor) {
  // Lets callers pass the outcome of a GDK lookup straight in; no monitor becomes JSON null.
  if (monitor == nullptr) return nullptr;
  GdkRectangle geometry;
  GdkRectangle work_area;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work_area);
  // The string belongs to the monitor, so it is not freed, and it may be null.
  const char* model = gdk_monitor_get_model(monitor);
  return Json{
      {"name", model != nullptr ? Json(model) : Json(nullptr)},
      {"position", point(geometry.x, geometry.y)},
      {"size", size(geometry.width, geometry.height)},
      {"workArea", {{"position", point(work_area.x, work_area.y)}, {"size", size(work_area.width, work_area.height)}}},
      {"scaleFactor", gdk_monitor_get_scale_factor(monitor)}};
}

GdkDisplay* display_of(GtkWindow* window) { return gtk_widget_get_display(GTK_WIDGET(window)); }

// X11 may name no primary monitor; the first one is then what users see as primary.
GdkMonitor* primary_monitor(GdkDisplay* display) {
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  // On a display without monitors this is null too, which monitor_json turns into JSON null.
  return primary != nullptr ? primary : gdk_display_get_monitor(display, 0);
}

// `state` is a bit mask. A window that is not yet realised has no GdkWindow, and its states then
// read as false.
bool has_state(GtkWindow* window, GdkWindowState state) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  return native != nullptr && (gdk_window_get_state(native) & state) != 0;
}

// The origin is that of the window's own area in root coordinates, without a frame added by the
// window manager. An unrealised window reports 0, 0.
Json inner_position(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  int x = 0;
  int y = 0;
  if (native != nullptr) gdk_window_get_origin(native, &x, &y);
  return point(x, y);
}

// Frame extents include the window manager's title bar and borders. With a title bar 30 high and
// no side border, an inner position of 100, 130 goes with an outer one of 100, 100.
Json outer_position(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  if (native == nullptr) return point(0, 0);
  GdkRectangle frame;
  gdk_window_get_frame_extents(native, &frame);
  return point(frame.x, frame.y);
}

// Takes the size from the same rectangle as outer_position, so the two together describe the whole
// frame.
Json outer_size(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  if (native == nullptr) return size(0, 0);
  GdkRectangle frame;
  gdk_window_get_frame_extents(native, &frame);
  return size(frame.width, frame.height);
}

// Either sign is enough: the application's dark preference, or a theme name such as Adwaita-dark.
Json theme(GtkWindow* window) {
  GtkSettings* settings = gtk_settings_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(window)));
  gboolean prefer_dark = FALSE;
  gchar* name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name, nullptr);
  // g_object_get returns a newly allocated copy of a string property, so it needs an owner that
  // frees it.
  GCharPtr theme_name(name);
  const bool dark = prefer_dark || (theme_name && g_str_has_suffix(theme_name.get(), "-dark"));
  return dark ? "dark" : "light";
}

// The window only selects the display; the result is in root coordinates, not relative to the
// window. Without a seat or a pointer it is 0, 0.
Json cursor_position(GtkWindow* window) {
  GdkSeat* seat = gdk_display_get_default_seat(display_of(window));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  int x = 0;
  int y = 0;
  if (pointer != nullptr) gdk_device_get_position(pointer, nullptr, &x, &y);
  return point(x, y);
}

Result<std::pair<int, int>> point_arg(const Json& args) {
  if (!args.contains("x") || !args.contains("y") || !args["x"].is_number() || !args["y"].is_number()) {
    return make_error("invalid args: x and y must be numbers");
  }
  // Fractions are accepted and cut toward zero, so 10.9 becomes 10.
  return std::pair<int, int>{args["x"].get<int>(), args["y"].get<int>()};
}

Json monitor_at(GtkWindow* window, int x, int y) {
  GdkDisplay* display = display_of(window);
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle geometry;
    gdk_monitor_get_geometry(monitor, &geometry);
    // The right and bottom edges are exclusive, so neighbouring monitors do not both claim a
    // point. With two monitors 1920 wide side by side, x = 1919 is on the first and 1920 on the
    // second. Where monitors overlap, the lower index wins.
    if (x >= geometry.x && x < geometry.x + geometry.width && y >= geometry.y && y < geometry.y + geometry.height) {
      return monitor_json(monitor);
    }
  }
  return nullptr;
}

}  // namespace

Result<CommandTable> WindowPlugin::init(App& app) {
  // The handlers keep this pointer, so the App has to outlive the command table.
  App* running = &app;
  // Every command finds its window first; an unknown label is an error.
  auto on_window = [running](WindowRead read) -> CommandHandler {
    // The window is looked up on each call and not kept, so a handler holds no pointer to a window
    // that has since gone. The handlers call GTK directly and therefore have to run on the thread
    // of its main loop.
    return [running, read = std::move(read)](const Json& args, Responder responder) {
      // Used when the call names no label. A label that is present but does not pass string_arg is
      // rejected instead of falling back to this one.
      std::string label = running->config().window.label;
      if (args.contains("label")) {
        auto given = string_arg(args, "label");
        if (!given) return responder.reject(given.error());
        label = given.value();
      }
      GtkWindow* window = running->window(label);
      if (window == nullptr) return responder.reject("no window labelled " + label);
      // Actions come through here as well and return JSON null, so the page gets an answer either
      // way.
      responder.resolve(read(window, args));
    };
  };
  // Capturing on_window by reference is enough because `flag` is only called while init runs; the
  // handler it returns owns its copy of `read`.
  auto flag = [&on_window](std::function<bool(GtkWindow*)> read) {
    return on_window([read = std::move(read)](GtkWindow* window, const Json&) { return Json(read(window)); });
  };
  const std::string label = app.config().window.label;

  CommandTable table{"window", {}};
  auto add = [&table](const char* name, CommandHandler handler) {
    table.commands.push_back({name, std::move(handler)});
  };

  // Answers from the label copied out of the configuration, without looking the window up.
  add("window.list", [label](const Json&, Responder responder) { responder.resolve(Json::array({label})); });
  add("window.title", on_window([](GtkWindow* window, const Json&) {
        const char* title = gtk_window_get_title(window);
        // GTK returns null for a window without a title, and a JSON string cannot be built from a
        // null pointer.
        return Json(title != nullptr ? title : "");
      }));
  add("window.theme", on_window([](GtkWindow* window, const Json&) { return theme(window); }));
  add("window.scale_factor",
      on_window([](GtkWindow* window, const Json&) { return Json(gtk_widget_get_scale_factor(GTK_WIDGET(window))); }));
  add("window.inner_position", on_window([](GtkWindow* window, const Json&) { return inner_position(window); }));
  add("window.outer_position", on_window([](GtkWindow* window, const Json&) { return outer_position(window); }));
  // Leaves out the window manager's frame, unlike window.outer_size.
  add("window.inner_size", on_window([](GtkWindow* window, const Json&) {
        int width = 0;
        int height = 0;
        gtk_window_get_size(window, &width, &height);
        return size(width, height);
      }));
  add("window.outer_size", on_window([](GtkWindow* window, const Json&) { return outer_size(window); }));
  add("window.cursor_position", on_window([](GtkWindow* window, const Json&) { return cursor_position(window); }));
  add("window.current_monitor", on_window([](GtkWindow* window, const Json&) {
        GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
        // A window that is not realised is on no monitor yet.
        if (native == nullptr) return Json(nullptr);
        return monitor_json(gdk_display_get_monitor_at_window(display_of(window), native));
      }));
  add("window.primary_monitor",
      on_window([](GtkWindow* window, const Json&) { return monitor_json(primary_monitor(display_of(window))); }));
  add("window.available_monitors", on_window([](GtkWindow* window, const Json&) {
        Json monitors = Json::array();
        GdkDisplay* display = display_of(window);
        for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
          monitors.push_back(monitor_json(gdk_display_get_monitor(display, i)));
        }
        return monitors;
      }));
  // The point is checked first, then a handler is built around it and called at once. on_window is
  // captured by value here because this lambda runs after init has returned, when init's locals no
  // longer exist.
  add("window.monitor_from_point", [on_window](const Json& args, Responder responder) {
    auto at = point_arg(args);
    if (!at) return responder.reject(at.error());
    on_window([at = at.value()](GtkWindow* window, const Json&) { return monitor_at(window, at.first, at.second); })(
        args, std::move(responder));
  });
  // Activities and scenes belong to mobile platforms; a desktop window has neither.
  add("window.activity_name", on_window([](GtkWindow*, const Json&) { return Json(nullptr); }));
  add("window.scene_identifier", on_window([](GtkWindow*, const Json&) { return Json(nullptr); }));

  add("window.is_always_on_top", flag([](GtkWindow* w) { return has_state(w, GDK_WINDOW_STATE_ABOVE); }));
  add("window.is_closable", flag([](GtkWindow* w) { return gtk_window_get_deletable(w) != FALSE; }));
  add("window.is_decorated", flag([](GtkWindow* w) { return gtk_window_get_decorated(w) != FALSE; }));
  add("window.is_enabled", flag([](GtkWindow* w) { return gtk_widget_is_sensitive(GTK_WIDGET(w)) != FALSE; }));
  add("window.is_focused", flag([](GtkWindow* w) { return gtk_window_is_active(w) != FALSE; }));
  add("window.is_fullscreen", flag([](GtkWindow* w) { return has_state(w, GDK_WINDOW_STATE_FULLSCREEN); }));
  // GTK 3 has no separate maximize control: a resizable window can be maximised.
  add("window.is_maximizable", flag([](GtkWindow* w) { return gtk_window_get_resizable(w) != FALSE; }));
  add("window.is_maximized", flag([](GtkWindow* w) { return gtk_window_is_maximized(w) != FALSE; }));
  // GTK 3 offers no query for this, so the type hint decides: a window hinted as a dialog reports
  // false.
  add("window.is_minimizable",
      flag([](GtkWindow* w) { return gtk_window_get_type_hint(w) == GDK_WINDOW_TYPE_HINT_NORMAL; }));
  add("window.is_minimized", flag([](GtkWindow* w) { return has_state(w, GDK_WINDOW_STATE_ICONIFIED); }));
  add("window.is_resizable", flag([](GtkWindow* w) { return gtk_window_get_resizable(w) != FALSE; }));
  // This is the widget's shown flag, so a minimised window still counts as visible.
  add("window.is_visible", flag([](GtkWindow* w) { return gtk_widget_get_visible(GTK_WIDGET(w)) != FALSE; }));

  add("window.toggle_maximize", on_window([](GtkWindow* window, const Json&) {
        if (gtk_window_is_maximized(window)) {
          gtk_window_unmaximize(window);
        } else {
          gtk_window_maximize(window);
        }
        return Json(nullptr);
      }));
  // Maximising is a request to the window manager. The reply may come before the change, and
  // window.is_maximized can still give the old answer right afterwards.
  add("window.maximize", on_window([](GtkWindow* window, const Json&) {
        gtk_window_maximize(window);
        return Json(nullptr);
      }));
  add("window.minimize", on_window([](GtkWindow* window, const Json&) {
        gtk_window_iconify(window);
        return Json(nullptr);
      }));
  // Closing goes through the window's own close request, as the title bar's
  // button does; the exit that follows is the page's doing, not the operator's.
  add("window.close", on_window([running](GtkWindow* window, const Json&) {
        // Noted before the close request, so whatever handles that request already finds the note.
        running->note_page_close();
        gtk_window_close(window);
        return Json(nullptr);
      }));
  // A missing title is rejected before the window is looked up.
  add("window.set_title", [on_window](const Json& args, Responder responder) {
    auto title = string_arg(args, "title");
    if (!title) return responder.reject(title.error());
    on_window([title = title.value()](GtkWindow* window, const Json&) {
      // GTK keeps its own copy, so the text only has to last for this call.
      gtk_window_set_title(window, title.c_str());
      return Json(nullptr);
    })(args, std::move(responder));
  });
  return table;
}

}  // namespace platform
