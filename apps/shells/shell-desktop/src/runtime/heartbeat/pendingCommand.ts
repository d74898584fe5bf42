/** Command names are short words such as "force-reload". */
const COMMAND_NAME = /^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$/;
const EXCERPT_LENGTH = 40;

export type PendingCommand =
  | { kind: 'none' }
  | { kind: 'command'; name: string }
  /** `description` is safe to log: quoted, escaped and short. */
  | { kind: 'rejected'; description: string };

/** A loggable description of a value from the network: quoted, escaped and short for text, its kind otherwise. */
export function describeValue(value: unknown): string {
  if (typeof value === 'string') {
    const excerpt = JSON.stringify(value.slice(0, EXCERPT_LENGTH));
    return value.length > EXCERPT_LENGTH ? `${excerpt}… (${value.length} caracteres)` : excerpt;
  }
  if (Array.isArray(value)) return 'uma lista';
  return typeof value === 'object' ? 'um objeto' : `do tipo ${typeof value}`;
}

/** The `pendingCommand` of a heartbeat answer, when it is one the terminal may dispatch. */
export function readPendingCommand(answer: unknown): PendingCommand {
  if (typeof answer !== 'object' || answer === null || Array.isArray(answer)) return { kind: 'none' };
  const value = (answer as { pendingCommand?: unknown }).pendingCommand;
  if (value === undefined || value === null || value === '') return { kind: 'none' };
  if (typeof value === 'string' && COMMAND_NAME.test(value)) return { kind: 'command', name: value };
  return { kind: 'rejected', description: describeValue(value) };
}
