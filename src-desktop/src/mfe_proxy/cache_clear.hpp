#pragma once

#include <cstdint>
#include <filesystem>

namespace mfe_proxy {

// Removes every whole entry of the disk cache (metadata first, so that a
// reader never takes a body whose metadata is gone for a fresh one) and
// returns how many were removed. Unfinished writes are left to
// `remove_stale_temporaries`; a missing directory holds nothing to remove.
uint64_t clear_disk_cache(const std::filesystem::path& dir);

}  // namespace mfe_proxy
