const ENTRY_TITLE = 'Tavrion Shell (Desktop)';

/** "Name: message" for an error object, else the value as text. */
export function describeEntryError(error: unknown): string {
  if (error instanceof Error) return `${error.name}: ${error.message}`;
  return String(error);
}

/** The stack, else the message, else the value as text. */
export function entryErrorDetail(error: unknown): string {
  if (error instanceof Error) return error.stack || error.message || String(error);
  return String(error);
}

/** The static screen of the boot page, drawn before any script; it covers the whole window. */
export const BOOT_SCREEN_ID = 'boot-screen';

/**
 * Makes a failed application bundle visible: the window title (readable from
 * outside the process) and a red block in the page, in place of the boot
 * page's loading screen, which would otherwise cover it and keep saying
 * "loading".
 */
export function reportEntryFailure(error: unknown, doc: Document = document): void {
  const message = describeEntryError(error);
  console.error('[shell-desktop] falha ao carregar ./index:', error);
  doc.getElementById(BOOT_SCREEN_ID)?.remove();
  doc.title = `${ENTRY_TITLE} — ENTRY ERROR: ${message}`;
  const block = doc.createElement('pre');
  // Through the CSSOM: the page's policy refuses style attributes in markup.
  block.style.cssText = 'white-space:pre-wrap;padding:24px;color:#dc2626;font-family:monospace;';
  block.textContent = `Falha ao carregar o bootstrap do shell-desktop:\n\n${entryErrorDetail(error)}`;
  doc.body.appendChild(block);
}
