// Published to micro-frontends through the shell's share scope; the shell
// imports this package for its side effects so that it is always provided.
export {
  TELEMETRY_CAPABILITY_KIND,
  TelemetryContext,
  TelemetryProvider,
  useTelemetry,
  useTelemetryOptional,
  type ITelemetryCapability,
} from './telemetry';
