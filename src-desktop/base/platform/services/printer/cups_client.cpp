/*
 * Lists print queues, judges whether one can take work, and sends it raw bytes, using the default
 * CUPS connection throughout. Lookups by name go through one helper that separates a missing queue
 * from a missing scheduler, and both the state query and the queue check build on it. A raw
 * submission runs the queue check first, then creates a job, streams one document into it and
 * closes it. The job lookups at the end work as a pair: the highest id taken before printing
 * becomes the lower bound when searching for the new job afterwards.
 */
#include "platform/services/printer/cups_client.hpp"

#include <cups/cups.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace platform::printer::cups {

namespace {

using Json = nlohmann::json;

// The CUPS free call needs the array length as well as the pointer, so the deleter carries the
// count it was built with. A null array never reaches the deleter.
struct DestsDeleter {
  int count = 0;
  void operator()(cups_dest_t* dests) const { cupsFreeDests(count, dests); }
};
using DestsPtr = std::unique_ptr<cups_dest_t, DestsDeleter>;
struct DestInfoDeleter {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using DestInfoPtr = std::unique_ptr<cups_dinfo_t, DestInfoDeleter>;
struct JobsDeleter {
  int count = 0;
  void operator()(cups_job_t* jobs) const { cupsFreeJobs(count, jobs); }
};
using JobsPtr = std::unique_ptr<cups_job_t, JobsDeleter>;

constexpr const char* kUnavailable =
    "no-printer: Nenhuma impressora: o serviço de impressão (CUPS) não está em execução";

// Reads the status left by the most recent CUPS call, so it must run straight after the call being
// judged, before another one overwrites it.
bool scheduler_unreachable() {
  const ipp_status_t status = cupsLastError();
  return status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL;
}

// cupsGetNamedDest answers "not found" when there is no scheduler at all: ask whether one listens.
bool scheduler_listens() {
  // A blocking connection attempt that gives up after 5000 ms; the connection serves as a probe
  // and is closed at once.
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (http == nullptr) return false;
  httpClose(http);
  return true;
}

std::string option(const cups_dest_t& dest, const char* name) {
  // An attribute the queue does not report reads as an empty string, the same as one that is
  // present but empty.
  const char* value = cupsGetOption(name, dest.num_options, dest.options);
  return value ? value : "";
}

std::string state_name(const std::string& state) {
  if (state == "3") return "idle";
  if (state == "4") return "processing";
  if (state == "5") return "stopped";
  return "unknown";
}

Json media_of(cups_dest_t* dest) {
  Json media = Json::array();
  // A queue whose details cannot be fetched yields an empty list, so it still appears among the
  // printers.
  DestInfoPtr info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest));
  if (!info) return media;
  const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info.get(), CUPS_MEDIA_FLAGS_DEFAULT);
  // The cap of 200 bounds the answer for drivers that announce very many sizes. A size that fails
  // to read is skipped, not fatal.
  for (int i = 0; i < count && i < 200; ++i) {
    cups_size_t size{};
    if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info.get(), i, CUPS_MEDIA_FLAGS_DEFAULT, &size)) continue;
    // Sizes are in hundredths of millimetres.
    media.push_back({{"name", size.media}, {"widthMm", size.width / 100.0}, {"lengthMm", size.length / 100.0}});
  }
  return media;
}

Json describe_dest(cups_dest_t* dest, bool with_media) {
  const std::string reasons = option(*dest, "printer-state-reasons");
  Json printer{{"name", dest->name},
               {"isDefault", dest->is_default != 0},
               {"state", state_name(option(*dest, "printer-state"))},
               {"stateReasons", reasons.empty() || reasons == "none" ? "" : reasons},
               {"acceptingJobs", option(*dest, "printer-is-accepting-jobs") == "true"},
               {"makeAndModel", option(*dest, "printer-make-and-model")},
               {"info", option(*dest, "printer-info")},
               {"location", option(*dest, "printer-location")}};
  if (with_media) printer["media"] = media_of(dest);
  return printer;
}

const char* job_state_name(ipp_jstate_t state) {
  switch (state) {
    case IPP_JSTATE_PENDING:
      return "pending";
    case IPP_JSTATE_HELD:
      return "held";
    case IPP_JSTATE_PROCESSING:
      return "processing";
    case IPP_JSTATE_STOPPED:
      return "stopped";
    case IPP_JSTATE_CANCELED:
      return "canceled";
    case IPP_JSTATE_ABORTED:
      return "aborted";
    case IPP_JSTATE_COMPLETED:
      return "completed";
  }
  // Reached when the scheduler sends a number outside the enumeration, which the switch lets
  // through.
  return "unknown";
}

Result<DestsPtr> named_dest(const std::string& name) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
  if (dest == nullptr) {
    // The last error is tested first because the probe makes its own connection. Only when neither
    // test points to an absent scheduler is the name itself reported as unknown.
    if (scheduler_unreachable() || !scheduler_listens()) return make_error(kUnavailable);
    return make_error("unknown-printer: Impressora desconhecida: " + name);
  }
  // The lookup allocates a single destination, hence a count of 1 for the deleter.
  return DestsPtr(dest, DestsDeleter{1});
}

}  // namespace

std::string unavailable_message() { return kUnavailable; }

Json list_printers() {
  cups_dest_t* raw = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &raw);
  DestsPtr dests(raw, DestsDeleter{count});
  // Zero queues alone is a normal answer: with a reachable scheduler the result is "running" with
  // an empty list.
  if (count == 0 && scheduler_unreachable()) {
    // The first 12 characters are the code "no-printer: ", which the message field drops to leave
    // the readable sentence.
    return {{"service", "unavailable"}, {"message", std::string(kUnavailable).substr(12)}, {"printers", Json::array()}};
  }
  Json printers = Json::array();
  for (int i = 0; i < count && i < 100; ++i) {
    // An instance is a saved set of options for a queue that is also listed by itself, so it would
    // show up as a duplicate printer.
    if (raw[i].instance != nullptr) continue;
    printers.push_back(describe_dest(&raw[i], true));
  }
  return {{"service", "running"}, {"message", nullptr}, {"printers", printers}};
}

Result<Json> printer_state(const std::string& name) {
  auto dest = named_dest(name);
  if (!dest) return make_error(dest.error());
  return describe_dest(dest.value().get(), true);
}

Result<void> check_queue(const std::string& name) {
  auto dest = named_dest(name);
  if (!dest) return make_error(dest.error());
  const cups_dest_t& found = *dest.value();
  const std::string reasons = option(found, "printer-state-reasons");
  // The reasons form a comma-separated list whose keywords may carry a severity, such as
  // "media-empty-error", so a substring search is used. Paper and cover come before the stopped
  // test: a queue stopped for lack of paper reports the paper, the cause someone can act on.
  if (reasons.find("media-empty") != std::string::npos || reasons.find("media-needed") != std::string::npos) {
    return make_error(refusal(StatusCode::PaperOut));
  }
  if (reasons.find("cover-open") != std::string::npos) return make_error(refusal(StatusCode::CoverOpen));
  if (option(found, "printer-state") == "5" || reasons.find("offline") != std::string::npos) {
    return make_error(refusal(StatusCode::Offline));
  }
  // Refuses on an explicit "false" only; a queue that does not report the attribute passes,
  // although the printer description shows it as not accepting.
  if (option(found, "printer-is-accepting-jobs") == "false") {
    return make_error("offline: A impressora " + name + " não está aceitando trabalhos");
  }
  return {};
}

Result<int> submit_raw(const std::string& name, const std::string& title, std::span<const std::uint8_t> bytes) {
  // Checking first gives a specific refusal, such as paper or cover, before any job exists on the
  // queue.
  auto ready = check_queue(name);
  if (!ready) return make_error(ready.error());
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), title.c_str(), 0, nullptr);
  if (job == 0) return make_error(std::string("failed: CUPS recusou o trabalho: ") + cupsLastErrorString());
  // The final argument marks this as the job's last document, so the scheduler need not wait for
  // another.
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, title.c_str(), CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    // The job already exists at this point, so it is cancelled to avoid leaving an empty entry in
    // the queue.
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    return make_error(std::string("failed: CUPS recusou o trabalho: ") + cupsLastErrorString());
  }
  if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(bytes.data()), bytes.size()) !=
      HTTP_STATUS_CONTINUE) {
    // The open document request is ended before the job is cancelled, because both use the same
    // connection.
    cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str());
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    return make_error(std::string("failed: envio do trabalho interrompido: ") + cupsLastErrorString());
  }
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str()) != IPP_STATUS_OK) {
    return make_error(std::string("failed: CUPS recusou o trabalho: ") + cupsLastErrorString());
  }
  return job;
}

std::optional<JobInfo> find_job(const std::string& name, const std::string& title, int after) {
  cups_job_t* raw = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &raw, name.c_str(), 0, CUPS_WHICHJOBS_ALL);
  // CUPS returns -1 on failure; the deleter then gets 0, and the loop below does not run.
  JobsPtr jobs(raw, JobsDeleter{count < 0 ? 0 : count});
  // The title the print service gives a job is its own choice: prefer a job with ours, else the newest one.
  std::optional<JobInfo> titled;
  std::optional<JobInfo> newest;
  for (int i = 0; i < count; ++i) {
    if (raw[i].id <= after) continue;
    const JobInfo job{raw[i].id, job_state_name(raw[i].state)};
    if (!newest || job.id > newest->id) newest = job;
    // With `after` at 41, job 42 bearing our title and job 43 bearing another, 42 is returned; if
    // neither title matches, 43 is.
    if (title == (raw[i].title ? raw[i].title : "") && (!titled || job.id > titled->id)) titled = job;
  }
  return titled ? titled : newest;
}

int last_job_id(const std::string& name) {
  cups_job_t* raw = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &raw, name.c_str(), 0, CUPS_WHICHJOBS_ALL);
  JobsPtr jobs(raw, JobsDeleter{count < 0 ? 0 : count});
  int last = 0;
  for (int i = 0; i < count; ++i) last = std::max(last, raw[i].id);
  return last;
}

}  // namespace platform::printer::cups
