/*
 * Writes files so that a reader sees the old contents or the new ones, not a part. The contents go
 * to a temporary file beside the target, are flushed, and then get the target's name by rename
 * (replace) or by link (create); a flush of the directory follows so that the name survives a
 * crash. TemporaryFile owns the temporary name and unlinks it unless move_to succeeded. A process
 * that dies in between leaves the temporary behind, which remove_stale_temporaries finds by its
 * name.
 */
#include "platform/files/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "platform/files/unique_fd.hpp"

namespace platform::files {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporaryMarker = ".tmp-";
constexpr std::size_t kTemporaryTail = 6;  // mkostemp's XXXXXX

// Reads errno, so it has to run before another call changes it.
Error system_error(const std::string& what, const fs::path& path) {
  return make_error(what + " " + path.string() + ": " + std::strerror(errno));
}

bool write_all(int fd, std::span<const std::uint8_t> contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents = contents.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

fs::path directory_of(const fs::path& target) {
  // A bare name such as a.db has no parent, and an empty path could not be opened or created.
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

Result<void> create_directory_of(const fs::path& target) {
  const fs::path directory = directory_of(target);
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) return make_error("cannot create directory " + directory.string() + ": " + ec.message());
  return {};
}

// write_temporary with the vault's messages: which step failed, on which file.
Result<TemporaryFile> write_temporary_or_explain(const fs::path& target, std::span<const std::uint8_t> contents,
                                                 mode_t mode) {
  if (auto created = create_directory_of(target); !created) return Error{created.error()};
  auto temporary = write_temporary(target, contents, mode);
  if (!temporary) return system_error("cannot write a temporary file for", target);
  return std::move(*temporary);
}

}  // namespace

// The exchange leaves other with an empty path, so its destructor does not unlink the file that
// now belongs here.
TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : path_(std::exchange(other.path_, fs::path())), id_(other.id_) {}

TemporaryFile::~TemporaryFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

bool TemporaryFile::move_to(const fs::path& target) {
  if (::rename(path_.c_str(), target.c_str()) != 0) return false;
  path_.clear();
  return true;
}

std::optional<TemporaryFile> write_temporary(const fs::path& target, std::span<const std::uint8_t> contents,
                                             mode_t mode) {
  // The temporary shares the target's directory because rename and link do not work across file
  // systems.
  std::string pattern = target.string() + std::string(kTemporaryMarker) + "XXXXXX";
  UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));  // mode 0600 until told otherwise
  if (!fd) return std::nullopt;
  struct stat info {};
  // The order matters: contents are flushed before the caller can rename the file, and the first
  // failed step skips the rest.
  const bool written = (mode == 0600 || ::fchmod(fd.get(), mode) == 0) && write_all(fd.get(), contents) &&
                       ::fsync(fd.get()) == 0 && ::fstat(fd.get(), &info) == 0 && fd.close();
  if (!written) {
    // unlink may overwrite errno, which the caller turns into its message.
    const int saved = errno;
    ::unlink(pattern.c_str());
    errno = saved;
    return std::nullopt;
  }
  return TemporaryFile(fs::path(std::move(pattern)), FileId{info.st_dev, info.st_ino});
}

bool sync_directory(const fs::path& directory) {
  const UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd && ::fsync(fd.get()) == 0;
}

Result<void> replace_file_atomically(const fs::path& target, std::span<const std::uint8_t> contents, mode_t mode) {
  auto temporary = write_temporary_or_explain(target, contents, mode);
  if (!temporary) return Error{temporary.error()};
  if (!temporary.value().move_to(target)) return system_error("cannot replace", target);
  // An error here comes after the rename, so the target already has the new contents.
  if (!sync_directory(directory_of(target))) return system_error("cannot flush directory", directory_of(target));
  return {};
}

Result<bool> create_file_atomically(const fs::path& target, std::span<const std::uint8_t> contents) {
  auto temporary = write_temporary_or_explain(target, contents, 0600);
  if (!temporary) return Error{temporary.error()};
  // link() fails when the name exists, so a file created meanwhile is kept;
  // the temporary name goes with the TemporaryFile.
  if (::link(temporary.value().path().c_str(), target.c_str()) != 0) {
    // An existing target is an answer, not an error: false, with its contents untouched.
    if (errno == EEXIST) return false;
    return system_error("cannot create", target);
  }
  if (!sync_directory(directory_of(target))) return system_error("cannot flush directory", directory_of(target));
  return true;
}

bool is_temporary_name(std::string_view name, std::string_view target_name) {
  if (!target_name.empty()) {
    // For target a.db, the name a.db.tmp-Ab3xYz matches with 4 + 5 + 6 = 15 characters.
    return name.size() == target_name.size() + kTemporaryMarker.size() + kTemporaryTail &&
           name.starts_with(target_name) && name.substr(target_name.size()).starts_with(kTemporaryMarker);
  }
  // Without a target name, the last marker must end exactly six characters before the end.
  const auto at = name.rfind(kTemporaryMarker);
  return at != std::string_view::npos && at + kTemporaryMarker.size() + kTemporaryTail == name.size();
}

// Temporaries of a write still in progress match too, so this must not run beside one for the same
// target. An unreadable directory ends the loop, and a file that cannot be removed is skipped.
void remove_stale_temporaries(const fs::path& target) {
  const std::string target_name = target.filename().string();
  std::error_code ec;
  for (fs::directory_iterator it(directory_of(target), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    if (is_temporary_name(it->path().filename().string(), target_name)) fs::remove(it->path(), ignored);
  }
}

Result<FileContents> read_file_if_present(const fs::path& path) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    // A missing file gives default contents instead of an error.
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

}  // namespace platform::files
