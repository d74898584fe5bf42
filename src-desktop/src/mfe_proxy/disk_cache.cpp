#include "mfe_proxy/disk_cache.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "mfe_proxy/file_io.hpp"
#include "platform/files/atomic_file.hpp"
#include "platform/files/unique_fd.hpp"

// An entry is two files, and replacing both cannot be one atomic step. Each file
// is written to a temporary name, synced and renamed over the old one, metadata
// first. Between the two renames the new metadata sits beside the old body; to
// keep a reader (or a process killed right there) from pairing them, the writer
// first leaves a marker "<key>.pending": a symbolic link whose text names the
// device and inode of the new metadata file and the temporary name of the new
// body. A reader whose metadata file is that inode takes the body from the
// temporary name while it still exists. The marker goes away once the body is
// in place, so a finished entry is exactly its two files.

namespace mfe_proxy {

namespace {

using platform::files::FileId;
using platform::files::UniqueFd;

void log_line(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

std::string quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

std::string marker_text(const FileId& meta, const std::string& body_temp_name) {
  return std::to_string(meta.device) + ":" + std::to_string(meta.inode) + ":" + body_temp_name;
}

std::optional<std::string> read_link(const std::filesystem::path& path) {
  char buffer[1024];
  const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(length));
}

// Points "<key>.pending" at the new body for readers of the new metadata.
bool place_marker(const std::filesystem::path& marker, const std::string& text) {
  std::string temp = marker.string() + ".tmp-XXXXXX";
  // mkstemp only reserves a unique name; the link takes its place.
  const UniqueFd reserved(::mkstemp(temp.data()));
  if (!reserved) return false;
  if (::unlink(temp.c_str()) != 0 || ::symlink(text.c_str(), temp.c_str()) != 0 ||
      ::rename(temp.c_str(), marker.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return false;
  }
  return true;
}

void remove_marker_if_ours(const std::filesystem::path& marker, const std::string& text) {
  if (read_link(marker) == text) ::unlink(marker.c_str());
}

struct MetaRead {
  FileId id;
  std::string text;
};

std::optional<MetaRead> read_meta(const std::filesystem::path& path) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return std::nullopt;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return std::nullopt;
  auto text = detail::read_all(fd.get());
  if (!text) return std::nullopt;
  return MetaRead{FileId{info.st_dev, info.st_ino}, std::move(*text)};
}

std::optional<FileId> current_id(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

// The body that belongs to the metadata file `meta_id`.
std::optional<std::string> read_body_for(const std::filesystem::path& dir, std::string_view key,
                                         const FileId& meta_id) {
  const std::string prefix = std::string(key) + ".body.tmp-";
  const std::string expected = std::to_string(meta_id.device) + ":" + std::to_string(meta_id.inode) + ":";
  if (const auto marker = read_link(dir / (std::string(key) + ".pending")); marker && marker->starts_with(expected)) {
    const std::string name = marker->substr(expected.size());
    if (name.starts_with(prefix) && name.find('/') == std::string::npos) {
      if (auto body = detail::read_file((dir / name).string())) return body;
    }
  }
  return detail::read_file((dir / (std::string(key) + ".body")).string());
}

}  // namespace

platform::Result<std::filesystem::path> mfe_assets_dir(const platform::Result<std::filesystem::path>& app_cache_dir) {
  if (!app_cache_dir) {
    return platform::make_error("mfeproxy: nao foi possivel resolver app_cache_dir: " + app_cache_dir.error());
  }
  const std::filesystem::path dir = app_cache_dir.value() / "mfe-assets";
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    return platform::make_error("mfeproxy: falha ao criar dir de cache " + quoted(dir) + ": " + error.message());
  }
  return dir;
}

void write_disk_cache(const std::filesystem::path& dir, std::string_view key, const CacheMeta& meta,
                      std::string_view body) {
  const std::filesystem::path meta_path = dir / (std::string(key) + ".meta.json");
  const std::filesystem::path body_path = dir / (std::string(key) + ".body");
  const std::filesystem::path marker_path = dir / (std::string(key) + ".pending");
  const auto meta_failed = [&] {
    log_line("mfeproxy: falha ao gravar cache meta " + quoted(meta_path) + ": " + detail::errno_text());
  };
  const auto body_failed = [&] {
    log_line("mfeproxy: falha ao gravar cache body " + quoted(body_path) + ": " + detail::errno_text());
  };

  auto meta_temp =
      platform::files::write_temporary(meta_path, platform::files::bytes_of(serialize_cache_meta(meta)), 0644);
  if (!meta_temp) return meta_failed();
  auto body_temp = platform::files::write_temporary(body_path, platform::files::bytes_of(body), 0644);
  if (!body_temp) return body_failed();
  const std::string marker = marker_text(meta_temp->id(), body_temp->path().filename().string());
  if (!place_marker(marker_path, marker) || !meta_temp->move_to(meta_path)) {
    meta_failed();
    remove_marker_if_ours(marker_path, marker);
    return;
  }
  if (!body_temp->move_to(body_path)) {
    // The marker stays: readers keep finding the new body under its temporary name.
    body_temp->keep();
    return body_failed();
  }
  remove_marker_if_ours(marker_path, marker);
  // Unflushed, the entry may be lost to a power cut, never torn: it is fetched again.
  static_cast<void>(platform::files::sync_directory(dir));
}

void write_disk_meta(const std::filesystem::path& dir, std::string_view key, const CacheMeta& meta) {
  const std::filesystem::path meta_path = dir / (std::string(key) + ".meta.json");
  // Without its body the entry is gone, and a lone record must not appear.
  if (::access((dir / (std::string(key) + ".body")).c_str(), F_OK) != 0) return;
  auto temp = platform::files::write_temporary(meta_path, platform::files::bytes_of(serialize_cache_meta(meta)), 0644);
  if (!temp || !temp->move_to(meta_path)) {
    log_line("mfeproxy: falha ao gravar cache meta " + quoted(meta_path) + ": " + detail::errno_text());
  }
}

std::optional<CachedEntry> read_disk_cache(const std::filesystem::path& dir, std::string_view key) {
  const std::filesystem::path meta_path = dir / (std::string(key) + ".meta.json");
  // A writer may replace the entry while it is being read; the metadata file's
  // identity tells whether the body read belongs to it.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const auto meta_file = read_meta(meta_path);
    if (!meta_file) return std::nullopt;
    auto meta = parse_cache_meta(meta_file->text);
    if (!meta) return std::nullopt;
    auto body = read_body_for(dir, key, meta_file->id);
    if (!body) return std::nullopt;
    if (current_id(meta_path) == meta_file->id) return CachedEntry{std::move(*meta), std::move(*body)};
  }
  return std::nullopt;
}

std::optional<CachedEntry> read_disk_cache_for(const std::filesystem::path& dir, std::string_view key,
                                               std::string_view target_url) {
  auto entry = read_disk_cache(dir, key);
  if (entry && entry->meta.url && *entry->meta.url != target_url) return std::nullopt;
  return entry;
}

}  // namespace mfe_proxy
