/** Why a host command failed, as far as the page can act on it. */
export type DesktopErrorKind = 'not-allowed' | 'not-found' | 'invalid-args' | 'failed';

function kindOf(message: string): DesktopErrorKind {
  if (/ not allowed(:|$)/.test(message)) return 'not-allowed';
  if (/^command \S+ not found$/.test(message)) return 'not-found';
  if (message.startsWith('invalid args')) return 'invalid-args';
  return 'failed';
}

/** A refused or failed host command; `message` is the host's own text. */
export class DesktopError extends Error {
  override readonly name = 'DesktopError';
  readonly kind: DesktopErrorKind;

  constructor(
    readonly command: string,
    message: string,
  ) {
    super(message);
    this.kind = kindOf(message);
  }
}
