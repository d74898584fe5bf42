import { operatorFailureText } from '@mfe/mfe-loader';

/**
 * What the till shows for a failed remote: the summary before " Causa:" and,
 * on its own line, the first line of the cause (the error's message, never
 * its stack), so a missing file reads as such. The whole text goes to the log.
 */
export function remoteFailureLines(error: unknown): { summary: string; cause: string | null } {
  const message = error instanceof Error ? error.message : String(error);
  const summary = operatorFailureText(error);
  const rest = message.slice(summary.length).replace(/^ Causa:\s*/, '');
  const cause = rest.split('\n', 1)[0]?.trim() ?? '';
  return { summary, cause: cause === '' ? null : cause };
}
