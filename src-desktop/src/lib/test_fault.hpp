#pragma once

namespace shell_desktop {

// The environment variable that arms the fault below; development builds only.
inline constexpr const char* kTestFaultVariable = "BRENKO_PDV_TEST_FAULT";

// Tests of crash capture need a real memory fault, not a signal sent from
// outside (the JavaScript engine's handler sees those first). With
// BRENKO_PDV_TEST_FAULT=sigusr2 a SIGUSR2 makes the main loop write into a page
// mapped without access, which the kernel answers with SIGSEGV. Production
// builds never call this.
void arm_test_fault();

}  // namespace shell_desktop
