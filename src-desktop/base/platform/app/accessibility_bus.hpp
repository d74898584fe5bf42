#pragma once

namespace platform {

// Asks the session bus to start the accessibility bus now, without waiting for it.
//
// WebKit looks the accessibility bus up with a blocking call on the main thread right before it launches the
// sandboxed web process; where no accessibility bus runs yet, that call waits for the bus to be activated
// (half a second on a loaded terminal). Asked for at the start of the process, the activation runs beside the
// host's own start-up and WebKit's later call finds the bus there. Without a session bus this does nothing.
void start_accessibility_bus();

}  // namespace platform
