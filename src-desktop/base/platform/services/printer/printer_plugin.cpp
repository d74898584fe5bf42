/*
 * Registers the printer commands and routes each to CUPS, a network printer or a device file.
 * Commands that use the saved receipt printer share one state object and one serial queue, which
 * takes the place of a lock; listing and querying CUPS printers run on a second queue. A raw job
 * or drawer pulse resolves its target first, from the arguments or from the saved setting, and
 * then goes to the matching transport. A page print alternates between threads: queue check on the
 * job queue, printing on the main thread, then a job lookup back on the job queue.
 */
#include "platform/services/printer/printer_plugin.hpp"

#include <webkit2/webkit2.h>

#include <vector>

#include "platform/app/application.hpp"
#include "platform/app/blocking_command.hpp"
#include "platform/core/gobject_ptr.hpp"
#include "platform/services/printer/cups_client.hpp"
#include "platform/services/printer/page_printer.hpp"
#include "platform/services/printer/printer_args.hpp"
#include "platform/services/printer/raw_transport.hpp"
#include "platform/services/printer/receipt_printer_setting.hpp"

namespace platform::printer {

namespace {

using Json = nlohmann::json;

// ESC p 0 t1 t2: a 50 ms pulse on the drawer connector's pin 2, then 500 ms off.
constexpr std::uint8_t kDrawerPulse[] = {0x1b, 0x70, 0x00, 0x19, 0xfa};

constexpr const char* kNoReceiptPrinter = "no-printer: Nenhuma impressora de recibos configurada neste terminal";

}  // namespace

// Owned by the job queue: only its jobs read or change the setting.
struct PrinterPlugin::State {
  // The setting is read on first use. An empty `setting` with `loaded` true and no `load_error`
  // means that no receipt printer is configured.
  std::filesystem::path setting_file;
  std::optional<ReceiptPrinterSetting> setting;
  bool loaded = false;
  std::string load_error;

  Result<std::optional<ReceiptPrinterSetting>> receipt_printer() {
    if (!loaded) {
      // Set before reading, so a file that cannot be read is tried once and its error is repeated
      // to later calls, until a new setting is saved.
      loaded = true;
      auto read = load_setting(setting_file);
      if (read) {
        setting = read.value();
      } else {
        load_error = read.error();
      }
    }
    if (!load_error.empty()) return make_error("failed: " + load_error);
    return setting;
  }

  // The target a job names, or the receipt printer.
  Result<RawTarget> target_of(const Json& args) {
    // An explicit target bypasses the saved setting altogether, so it works on a terminal with
    // none configured or with an unreadable file.
    if (args.contains("target") && !args["target"].is_null()) return raw_target_from_json(args["target"]);
    auto chosen = receipt_printer();
    if (!chosen) return make_error(chosen.error());
    if (!chosen.value()) return make_error(kNoReceiptPrinter);
    // A page-only printer would not understand ESC/POS bytes, so it is refused before anything is
    // sent.
    if (!chosen.value()->raw) {
      return make_error("no-drawer: A impressora de recibos imprime páginas; ela não recebe comandos ESC/POS");
    }
    return chosen.value()->target;
  }
};

namespace {

// Both result keys are present for every kind of target: a CUPS queue fills `jobId` and leaves
// `status` null, a direct connection does the reverse.
Result<Json> send_to(const RawTarget& target, std::span<const std::uint8_t> bytes, const std::string& title) {
  if (const auto* queue = std::get_if<CupsQueue>(&target)) {
    auto job = cups::submit_raw(queue->name, title, bytes);
    if (!job) return make_error(job.error());
    return Json{{"jobId", job.value()}, {"status", nullptr}};
  }
  if (const auto* network = std::get_if<NetworkPrinter>(&target)) {
    auto status = send_raw(*network, bytes);
    if (!status) return make_error(status.error());
    return Json{{"jobId", nullptr}, {"status", status_to_json(status.value())}};
  }
  // The last remaining kind; std::get would throw if the variant held something else, so a new
  // kind of target needs its own branch above.
  const auto& device = std::get<DevicePrinter>(target);
  // The path is checked again at the moment of use, and a failed check is reported as an offline
  // printer.
  if (!check_device_path(device.path.string())) return make_error(refusal(StatusCode::Offline));
  auto status = send_raw(device, bytes);
  if (!status) return make_error(status.error());
  return Json{{"jobId", nullptr}, {"status", status_to_json(status.value())}};
}

Result<Json> status_of(const RawTarget& target) {
  if (const auto* queue = std::get_if<CupsQueue>(&target)) {
    // A CUPS queue answers for its printer through the scheduler.
    auto ready = cups::check_queue(queue->name);
    PrinterStatus status;
    if (ready) {
      status.code = StatusCode::Ready;
      status.online = true;
      return status_to_json(status);
    }
    const std::string& error = ready.error();
    // The queue check answers with text, so the code before the colon is mapped back to a status.
    // Its order of tests decides which condition is shown when several apply.
    if (error.rfind("paper-out", 0) == 0) {
      status.code = StatusCode::PaperOut;
      status.paper_out = true;
    } else if (error.rfind("cover-open", 0) == 0) {
      status.code = StatusCode::CoverOpen;
      status.cover_open = true;
    } else if (error.rfind("offline", 0) == 0) {
      status.code = StatusCode::Offline;
    } else {
      // An unknown queue or an absent scheduler says nothing about the printer's condition, so it
      // stays an error.
      return make_error(error);
    }
    return status_to_json(status);
  }
  Result<PrinterStatus> status = std::holds_alternative<NetworkPrinter>(target)
                                     ? query_status(std::get<NetworkPrinter>(target))
                                     : query_status(std::get<DevicePrinter>(target));
  if (!status) {
    // A printer that cannot be reached is a valid answer to a status question, so that failure
    // becomes a status; other failures are passed on.
    if (status.error().rfind("offline", 0) != 0) return make_error(status.error());
    PrinterStatus off;
    off.code = StatusCode::Offline;
    return status_to_json(off);
  }
  return status_to_json(status.value());
}

}  // namespace

namespace {

// The queue is checked and the job counted on the job queue, the page printed on the main thread, and the job
// the print service made looked up on the job queue again.
void start_page_job(const std::shared_ptr<PrinterPlugin::State>& state, const std::shared_ptr<SerialQueue>& jobs,
                    WebKitWebView* view, const PageRequest& request, Responder responder) {
  // Shared because the nested callbacks each need it, and the print callback is stored in a
  // std::function, which requires copyable captures.
  auto pending = std::make_shared<Responder>(std::move(responder));
  // Holds the view while the work waits its turn in the queue, when the window could otherwise
  // release it.
  auto current = GObjectPtr<WebKitWebView>::retain(view);
  jobs->push([state, jobs, current, request, pending]() -> MainContinuation {
    std::string queue;
    std::string failure;
    if (request.printer) {
      // A printer named in the request wins and the saved setting is not read at all.
      queue = *request.printer;
    } else if (auto chosen = state->receipt_printer(); !chosen) {
      failure = chosen.error();
    } else if (!chosen.value()) {
      failure = kNoReceiptPrinter;
    } else if (!std::holds_alternative<CupsQueue>(chosen.value()->target)) {
      failure = "invalid args: the receipt printer is not a CUPS queue; send it the receipt as ESC/POS bytes";
    } else {
      queue = std::get<CupsQueue>(chosen.value()->target).name;
    }
    int before = 0;
    if (failure.empty()) {
      if (auto ready = cups::check_queue(queue); !ready) failure = ready.error();
      // Taken before printing starts: if the highest id is 41, the later search considers 42 and
      // up and cannot mistake an old receipt with the same title for this one.
      before = cups::last_job_id(queue);
    }
    return [state, jobs, current, request, pending, queue, failure, before] {
      // Failures are carried here as text so that the answer is given on the main thread.
      if (!failure.empty()) return pending->reject(failure);
      print_page(current.get(), request, queue, [jobs, request, pending, queue, before](const PagePrinted& printed) {
        if (!printed.ok) return pending->reject(printed.error);
        // The lookup blocks, so it goes back to the job queue instead of holding up the main
        // thread.
        jobs->push([request, pending, queue, before]() -> MainContinuation {
          auto job = cups::find_job(queue, request.job_name, before);
          return [pending, queue, job] {
            // The print has succeeded by now, so a job that cannot be found still resolves, with a
            // null id and the state "sent".
            pending->resolve(Json{{"printer", queue},
                                  {"jobId", job ? Json(job->id) : Json(nullptr)},
                                  {"state", job ? Json(job->state) : Json("sent")}});
          };
        });
      });
    };
  });
}

}  // namespace

Result<CommandTable> PrinterPlugin::init(App& app) {
  auto config_dir = app.paths().app_config_dir();
  if (!config_dir) return make_error(config_dir.error());
  // The commands capture their own shared reference, so queued work keeps the state alive even if
  // the plugin is destroyed first.
  state_ = std::make_shared<State>();
  state_->setting_file = config_dir.value() / "receipt-printer.json";
  auto state = state_;
  auto jobs = std::make_shared<SerialQueue>();
  // Commands on this queue must not touch the state, because they can run at the same time as
  // those on the job queue.
  auto queries = std::make_shared<SerialQueue>();
  App* running = &app;

  CommandTable table{"printer", {}};
  table.commands.push_back(
      {"printer.list", queued_command(queries, [](const Json&) -> Result<Json> { return cups::list_printers(); })});
  table.commands.push_back({"printer.state", queued_command(queries, [](const Json& args) -> Result<Json> {
                              auto name = printer_name_arg(args, "name");
                              if (!name) return make_error(name.error());
                              return cups::printer_state(name.value());
                            })});
  table.commands.push_back({"printer.receipt_printer", queued_command(jobs, [state](const Json&) -> Result<Json> {
                              auto chosen = state->receipt_printer();
                              if (!chosen) return make_error(chosen.error());
                              // Null tells the page that no receipt printer is configured, which
                              // is not an error here.
                              return chosen.value() ? setting_to_json(*chosen.value()) : Json(nullptr);
                            })});
  table.commands.push_back(
      {"printer.set_receipt_printer", queued_command(jobs, [state](const Json& args) -> Result<Json> {
         // The key must be present, and an explicit null clears the setting; this keeps an
         // incomplete call from erasing it by accident.
         if (!args.contains("setting")) return make_error("invalid args: missing setting");
         std::optional<ReceiptPrinterSetting> chosen;
         if (!args["setting"].is_null()) {
           auto parsed = setting_from_json(args["setting"]);
           if (!parsed) return make_error(parsed.error());
           chosen = parsed.value();
         }
         // The file is written before memory changes, so a failed save leaves the current setting
         // in force.
         auto saved = save_setting(state->setting_file, chosen);
         if (!saved) return make_error("failed: " + saved.error());
         // Marks the state as loaded, which also keeps a later first read from replacing the value
         // just set. Clearing the error makes the terminal usable again after an unreadable file.
         state->loaded = true;
         state->load_error.clear();
         state->setting = chosen;
         return chosen ? setting_to_json(*chosen) : Json(nullptr);
       })});
  table.commands.push_back({"printer.print_raw", queued_command(jobs, [state](const Json& args) -> Result<Json> {
                              // Bytes and title are validated before the target is resolved, so
                              // malformed input is refused without reading the setting.
                              auto bytes = raw_bytes_arg(args);
                              if (!bytes) return make_error(bytes.error());
                              auto title = job_name_arg(args);
                              if (!title) return make_error(title.error());
                              auto target = state->target_of(args);
                              if (!target) return make_error(target.error());
                              return send_to(target.value(), bytes.value(), title.value());
                            })});
  table.commands.push_back({"printer.open_drawer", queued_command(jobs, [state](const Json& args) -> Result<Json> {
                              auto target = state->target_of(args);
                              if (!target) return make_error(target.error());
                              // The pulse travels as an ordinary raw job, so on a CUPS queue it
                              // waits behind earlier jobs and the paper and cover checks apply to
                              // it as well.
                              return send_to(target.value(), kDrawerPulse, "Gaveta");
                            })});
  table.commands.push_back({"printer.status", queued_command(jobs, [state](const Json& args) -> Result<Json> {
                              if (args.contains("target") && !args["target"].is_null()) {
                                auto target = raw_target_from_json(args["target"]);
                                if (!target) return make_error(target.error());
                                return status_of(target.value());
                              }
                              // Does not go through `target_of`, because that refuses page-only
                              // printers, and those have a status to report too.
                              auto chosen = state->receipt_printer();
                              if (!chosen) return make_error(chosen.error());
                              if (!chosen.value()) return make_error(kNoReceiptPrinter);
                              return status_of(chosen.value()->target);
                            })});
  // Not wrapped as a queued command, since it needs the main thread for the web view and chooses
  // its own queue steps. The captured application pointer is not owning, so the application must
  // outlive this table.
  table.commands.push_back({"printer.print_page", [state, jobs, running](const Json& args, Responder responder) {
                              auto request = parse_page_request(args);
                              if (!request) return responder.reject(request.error());
                              WebKitWebView* view = running->web_view(running->config().window.label);
                              if (view == nullptr) return responder.reject("failed: no web view to print from");
                              // The responder is moved away here, so the rejections above have to
                              // come first.
                              start_page_job(state, jobs, view, request.value(), std::move(responder));
                            }});
  return table;
}

}  // namespace platform::printer
