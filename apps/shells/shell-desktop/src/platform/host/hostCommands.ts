import { invoke, type CrashReportList, type MfeCacheStats } from '@mfe/desktop';

export type WebviewLogLevel = 'log' | 'info' | 'warn' | 'error' | 'window-error' | 'unhandledrejection';

/** Mirrors one line to the host's standard output as "[webview:<level>] <message>". */
export function webviewLog(level: WebviewLogLevel, message: string): Promise<null> {
  return invoke('webview_log', { level, message });
}

export function hostName(): Promise<string> {
  return invoke('host_name');
}

/** The text of the installer's distribution.json; rejects with the host's message. */
export function readDistribution(): Promise<string> {
  return invoke('read_distribution');
}

/** Entries, bytes and oldest/newest times of the host's module disk cache. */
export function mfeCacheStats(): Promise<MfeCacheStats> {
  return invoke('mfeproxy_cache_stats');
}

/** The host's last crashes (time, signal, build id) and the bytes its own reports take. */
export function crashReports(): Promise<CrashReportList> {
  return invoke('crash.list');
}
