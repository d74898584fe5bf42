/*
 * Opens a vault and, when that fails although the files can be read, renames what is in the way
 * and opens the same path again. The order matters: a first attempt, then checks that only read,
 * then the renames, then the second attempt, which relies on the old names being free. The caller
 * gets the vault and, after a recovery, the first error with the new file names.
 */
#include "platform/services/vault/vault_recovery.hpp"

#include <ctime>

#include "platform/files/atomic_file.hpp"
#include "platform/files/prune.hpp"
#include "platform/logging/journal_log.hpp"
#include "platform/services/vault/salt_file.hpp"
#include "platform/services/vault/vault_path.hpp"

namespace platform::vault {

namespace {

namespace fs = std::filesystem;

// Gives text such as 20240131T235959Z, which sorts by time. Its one-second resolution is why
// set_aside may need a counter.
std::string utc_stamp(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// "<file>.unreadable-<UTC time>", with a counter when that name is taken.
Result<fs::path> set_aside(const fs::path& file, const std::string& stamp) {
  const std::string base = file.string() + ".unreadable-" + stamp;
  fs::path target = base;
  std::error_code error;
  // symlink_status does not follow links, so a dangling link also counts as taken and is not
  // replaced by the rename. Names run base, base-2, base-3.
  for (int n = 2; fs::exists(fs::symlink_status(target, error)); ++n) target = base + "-" + std::to_string(n);
  // The target is in the same directory, so this is a plain rename and the contents are not
  // copied.
  fs::rename(file, target, error);
  if (error) return make_error("cannot set " + file.string() + " aside: " + error.message());
  // A terminal whose vault keeps failing would otherwise fill its disk with copies.
  files::prune_to_newest(file.parent_path(), file.filename().string() + ".unreadable-", kSetAsideKept);
  return target;
}

}  // namespace

Result<OpenedVault> open_or_recover(const fs::path& local_data_dir, std::string_view requested_path_or_name,
                                    std::string_view password, const fs::path& salt_path, const VaultOptions& options,
                                    std::chrono::system_clock::time_point now) {
  auto opened = Vault::open(local_data_dir, requested_path_or_name, password, salt_path, options);
  if (opened) return OpenedVault{std::move(opened).value(), std::nullopt};

  // Only what is on disk but unusable is set aside; a refused path or a file
  // that cannot be read at all is reported as it is.
  auto path = resolve_vault_path(local_data_dir, requested_path_or_name, salt_path);
  if (!path) return Error{path.error()};
  auto vault_file = files::read_file_if_present(path.value());
  if (!vault_file) return Error{vault_file.error()};
  auto salt_file = files::read_file_if_present(salt_path);
  if (!salt_file) return Error{salt_file.error()};
  // A missing salt file does not count as bad, nor does one of the right size with the wrong
  // content. In both cases only the vault file is moved.
  const bool bad_salt = salt_file.value().exists && salt_file.value().bytes.size() != kSaltSize;
  // There is nothing to set aside here, so a second attempt would meet the same files; the first
  // error is returned.
  if (!vault_file.value().exists && !bad_salt) return Error{opened.error()};

  Recovery recovery{opened.error(), {}, {}};
  // One stamp for both files, so a vault and a salt set aside together can be matched by name.
  const std::string stamp = utc_stamp(now);
  if (vault_file.value().exists) {
    auto kept = set_aside(path.value(), stamp);
    if (!kept) return Error{kept.error()};
    recovery.kept_vault = kept.value();
  }
  if (bad_salt) {
    auto kept = set_aside(salt_path, stamp);
    if (!kept) return Error{kept.error()};
    recovery.kept_salt = kept.value();
  }

  auto fresh = Vault::open(local_data_dir, requested_path_or_name, password, salt_path, options);
  if (!fresh) return Error{fresh.error()};
  // Logged only once the new vault is open, and before the return below moves the strings out of
  // `recovery`.
  logging::log(logging::Priority::Warning, "vault",
               "o cofre " + path.value().string() + " não pôde ser aberto (" + recovery.reason + "); guardado como " +
                   (recovery.kept_vault.empty() ? std::string("(nenhum arquivo)") : recovery.kept_vault.string()) +
                   (recovery.kept_salt.empty() ? std::string() : ", sal guardado como " + recovery.kept_salt.string()) +
                   "; iniciado um cofre vazio");
  return OpenedVault{std::move(fresh).value(), std::move(recovery)};
}

}  // namespace platform::vault
