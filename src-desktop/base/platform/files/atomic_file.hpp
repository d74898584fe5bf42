#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/result.hpp"

// Files that must survive a crash are never written in place: the new
// contents go to a temporary file in the same directory, which is flushed,
// renamed over the target, and the directory is flushed so the rename lasts.
namespace platform::files {

inline std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Where a file lives on disk; tells whether a name still points at a file
// that was opened earlier.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// A written and flushed temporary file "<target>.tmp-XXXXXX". It is deleted
// when its owner goes, unless it was moved into place or kept.
class TemporaryFile {
 public:
  TemporaryFile(std::filesystem::path path, FileId id) : path_(std::move(path)), id_(id) {}
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  const std::filesystem::path& path() const { return path_; }
  const FileId& id() const { return id_; }

  // Renames the file over `target`; false with errno set (the file stays
  // owned). The caller flushes the directory once its renames are done.
  [[nodiscard]] bool move_to(const std::filesystem::path& target);
  // Leaves the file where it is for good: someone else now knows its name.
  void keep() { path_.clear(); }

 private:
  std::filesystem::path path_;
  FileId id_;
};

// Writes `contents` to a new temporary file next to `target` with `mode`,
// flushed to disk; nothing with errno set when that fails, and then no
// temporary file is left behind. The directory must exist.
std::optional<TemporaryFile> write_temporary(const std::filesystem::path& target,
                                             std::span<const std::uint8_t> contents, mode_t mode);

// Flushes a directory's entries (renames, links, removals); false with errno set.
[[nodiscard]] bool sync_directory(const std::filesystem::path& directory);

// Replaces `target` with `contents` so that a crash at any moment leaves either
// the old file or the new one. Creates the directory when it is missing; a new
// file gets `mode` (private by default).
Result<void> replace_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> contents,
                                     mode_t mode = 0600);

// Creates `target` with `contents` unless it already exists; never replaces
// an existing file. Returns false when another writer created it first.
Result<bool> create_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> contents);

// Whether `name` is a temporary file name that write_temporary makes for a
// target named `target_name`; an empty `target_name` matches any target.
bool is_temporary_name(std::string_view name, std::string_view target_name = {});

// Removes temporary files that an interrupted write of `target` left behind.
void remove_stale_temporaries(const std::filesystem::path& target);

// Reads a whole file; a missing file gives `exists == false`, not an error.
struct FileContents {
  bool exists = false;
  std::vector<std::uint8_t> bytes;
};
Result<FileContents> read_file_if_present(const std::filesystem::path& path);

}  // namespace platform::files
