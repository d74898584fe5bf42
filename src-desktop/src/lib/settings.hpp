#pragma once

// The settings of one program of the build (its own settings unit, written by CMake for each executable): the rest
// of the host is compiled once and shared by the development and the production executable.
namespace shell_desktop::settings {

extern const char kAppIdentifier[];
extern const char kProdDomainSuffix[];
extern const char kStagingDomainSuffix[];
// Whether the staging suffix is trusted besides the production one.
extern const bool kTrustStaging;
// Extra https origins for connect-src and img-src, space-separated.
extern const char kExtraConnectOrigins[];
extern const char kVaultFile[];
extern const char kVaultClient[];
extern const char kVaultPassword[];
extern const unsigned long long kMfeProxyMaxBodyBytes;
extern const bool kOpenExternalLinks;
extern const bool kDevBuild;
// Where distribution.json is read; empty: the executable's directory, relative: below it.
extern const char kResourceDir[];

// What only a development executable arms at start (the crash tests' fault); nothing in a production one, which
// does not even link it.
void arm_development_hooks();

}  // namespace shell_desktop::settings
