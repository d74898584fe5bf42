#pragma once

#include <filesystem>

namespace mfe_proxy {

// Tidies the disk cache directory after a process was killed between writing
// an entry's temporary files and renaming them: an entry whose new metadata is
// already in place gets its new body moved in too (as a reader would have
// taken it), and every other temporary file and marker is removed. Call it
// before the first request of the process; failures are ignored.
void remove_stale_temporaries(const std::filesystem::path& dir);

}  // namespace mfe_proxy
