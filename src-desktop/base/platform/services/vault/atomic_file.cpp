/*
 * Writes and reads whole files so that a target name never shows half-written contents. Both
 * writers first call write_temporary(), which writes, flushes and closes a file beside the target;
 * only then does rename() replace the target, or link() add the name if it is free. The directory
 * flush comes last, since it makes the new name durable. A process killed in between can leave a
 * temporary file behind, which remove_stale_temporaries() finds by its name pattern.
 */
#include "platform/services/vault/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace platform::vault {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporaryMarker = ".tmp-";

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now so that a failing close is reported.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  // Negative when opening failed or after close(), so the destructor then has nothing to close.
  int fd_;
};

// Reads errno, so it must be called before anything else can change it.
Error system_error(const std::string& what, const fs::path& path) {
  return make_error(what + " " + path.string() + ": " + std::strerror(errno));
}

// Deletes the temporary file unless it was handed over to its final name.
class TemporaryFile {
 public:
  explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    // After rename() this name is gone and the unlink does nothing; after link() it drops the
    // extra name and the target keeps the data.
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A write() may take only part of the data: if 4096 of 10000 bytes are accepted, the next pass
// sends the remaining 5904. Empty contents succeed without a write.
Result<void> write_all(int fd, std::span<const std::uint8_t> contents, const fs::path& path) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return system_error("cannot write", path);
    }
    contents = contents.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

// Flushing a file does not cover its directory entry, so a new or changed name needs this separate
// flush to survive a power loss.
Result<void> sync_directory(const fs::path& directory) {
  UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return system_error("cannot open directory", directory);
  if (::fsync(fd.get()) != 0) return system_error("cannot flush directory", directory);
  return {};
}

// A bare name such as "a.vault" has no parent part and would give an empty path, which open()
// rejects.
fs::path directory_of(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// Writes and flushes `contents` to a new private temporary file next to `target`.
Result<fs::path> write_temporary(const fs::path& target, std::span<const std::uint8_t> contents) {
  const fs::path directory = directory_of(target);
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) return make_error("cannot create directory " + directory.string() + ": " + ec.message());

  // The same directory means the same file system, which rename() and link() require. mkostemp()
  // overwrites the six X characters in place, so pattern holds the real name afterwards.
  std::string pattern = (directory / (target.filename().string() + std::string(kTemporaryMarker) + "XXXXXX")).string();
  UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));  // mode 0600
  if (fd.get() < 0) return system_error("cannot create temporary file in", directory);
  fs::path temporary(pattern);

  // The error argument is built before the body runs, so its errno text is taken before unlink()
  // can change errno.
  auto fail = [&](Error error) -> Result<fs::path> {
    ::unlink(temporary.c_str());
    return error;
  };
  if (auto written = write_all(fd.get(), contents, temporary); !written) return fail(Error{written.error()});
  if (::fsync(fd.get()) != 0) return fail(system_error("cannot flush", temporary));
  if (!fd.close()) return fail(system_error("cannot close", temporary));
  return temporary;
}

}  // namespace

// An error up to the rename leaves the old target untouched; an error from the directory flush
// comes when the new contents are already in place.
Result<void> replace_file_atomically(const fs::path& target, std::span<const std::uint8_t> contents) {
  auto written = write_temporary(target, contents);
  if (!written) return Error{written.error()};
  TemporaryFile temporary(std::move(written).value());
  if (::rename(temporary.path().c_str(), target.c_str()) != 0) return system_error("cannot replace", target);
  return sync_directory(directory_of(target));
}

Result<bool> create_file_atomically(const fs::path& target, std::span<const std::uint8_t> contents) {
  auto written = write_temporary(target, contents);
  if (!written) return Error{written.error()};
  TemporaryFile temporary(std::move(written).value());
  // link() fails when the name exists, so a file created meanwhile is kept.
  if (::link(temporary.path().c_str(), target.c_str()) != 0) {
    // Losing the race is a normal result, not an error; the destructor of temporary removes the
    // unused file.
    if (errno == EEXIST) return false;
    return system_error("cannot create", target);
  }
  if (auto synced = sync_directory(directory_of(target)); !synced) return Error{synced.error()};
  return true;
}

// For "a.vault" the prefix "a.vault.tmp-" has 12 characters, so only names of 18 match. A write
// still in progress matches too, so callers must keep writers of the target out. Failures are
// ignored, and a missing directory ends the loop at once.
void remove_stale_temporaries(const fs::path& target) {
  const std::string prefix = target.filename().string() + std::string(kTemporaryMarker);
  std::error_code ec;
  for (fs::directory_iterator it(directory_of(target), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code ignored;
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) fs::remove(it->path(), ignored);
  }
}

Result<FileContents> read_file_if_present(const fs::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // Only a missing file counts as absent; an empty one gives exists == true with no bytes.
    if (errno == ENOENT) return FileContents{};
    return system_error("cannot open", path);
  }
  FileContents contents{.exists = true, .bytes = {}};
  std::uint8_t chunk[16384];
  for (;;) {
    const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return system_error("cannot read", path);
    }
    if (got == 0) break;
    contents.bytes.insert(contents.bytes.end(), chunk, chunk + got);
  }
  return contents;
}

}  // namespace platform::vault
