const CAUSE_MARKER = ' Causa:';

/**
 * A remote that loaded without a usable feature module: what the operator is shown (`summary`) apart from what
 * went wrong underneath (`detail`: the cause's message and stack, for the log). The message joins both.
 */
export class RemoteFeatureError extends Error {
  constructor(
    readonly summary: string,
    readonly detail: string,
  ) {
    super(`${summary}${CAUSE_MARKER} ${detail}`);
    this.name = 'RemoteFeatureError';
  }
}

/**
 * What an operator is shown for a failed remote: its summary; for another error, the text before " Causa:".
 * The cause (a stack, a runtime code) belongs in the log, not on the till.
 */
export function operatorFailureText(error: unknown): string {
  if (error instanceof RemoteFeatureError) return error.summary;
  const message = error instanceof Error ? error.message : String(error);
  const cut = message.indexOf(CAUSE_MARKER);
  return cut >= 0 ? message.slice(0, cut) : message;
}
