const CAUSE_MARKER = ' Causa:';

/**
 * What an operator is shown for a failed remote: the text before " Causa:".
 * The cause (a stack, a runtime code) belongs in the log, not on the till.
 */
export function operatorFailureText(error: unknown): string {
  const message = error instanceof Error ? error.message : String(error);
  const cut = message.indexOf(CAUSE_MARKER);
  return cut >= 0 ? message.slice(0, cut) : message;
}
