import { HOST_COMMAND_NAMES, invoke } from '@mfe/desktop';
import type { HostApi } from '@mfe/mfe-loader';

/** Command groups the page can call: the part of a command's name before its dot. */
export function commandGroupsOf(names: readonly string[]): string[] {
  return [...new Set(names.filter((name) => name.includes('.')).map((name) => name.slice(0, name.indexOf('.'))))].sort();
}

let cached: Promise<HostApi> | null = null;

/** This host's version and command groups, asked once. */
export function hostApi(): Promise<HostApi> {
  cached ??= invoke('app.version').then(
    (version) => ({ version, commandGroups: commandGroupsOf(HOST_COMMAND_NAMES) }),
    (error: unknown) => {
      cached = null;
      throw error;
    },
  );
  return cached;
}
