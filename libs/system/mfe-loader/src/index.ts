export type { LoadedRemote, MfeEntry, MfeKind } from './mfeEntry';
export { hostFederationRuntime, RUNTIME_MISSING_MESSAGE, type FederationRuntime } from './federationRuntime';
export { registerRemote, registeredRemoteUrl, registerRemoteConflictMessage } from './registerRemote';
export {
  errorDetail,
  HostIncompatibleError,
  functionalKindMessage,
  INVALID_ENTRY_MESSAGE,
  loadRemoteFeature,
  moduleCandidates,
  pickFeatureModule,
} from './loadRemoteFeature';
export { entryIntegrityFor, pinEntryIntegrity } from './entryIntegrity';
export { operatorFailureText, RemoteFeatureError } from './remoteFailureText';
export { findRemoteUrlChanges, type RemoteUrlChange } from './remoteUrlChanges';
export { compareVersions, hostIncompatibility, type HostApi, type HostRequirement } from './hostCompatibility';
