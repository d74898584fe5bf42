import { operatorFailureText, RemoteFeatureError } from '@mfe/mfe-loader';

/**
 * What the till shows for a failed remote: its summary and, on its own line, the first line of the cause (the
 * error's message, never its stack), so a missing file reads as such. The whole text goes to the log.
 */
export function remoteFailureLines(error: unknown): { summary: string; cause: string | null } {
  const summary = operatorFailureText(error);
  const cause = error instanceof RemoteFeatureError ? (error.detail.split('\n', 1)[0]?.trim() ?? '') : '';
  return { summary, cause: cause === '' ? null : cause };
}
