/** A message text for any thrown value. */
export function shellErrorMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'string') return error;
  try {
    const json = JSON.stringify(error);
    if (typeof json === 'string') return json;
  } catch {
    // circular or otherwise not serialisable: fall through to the text form
  }
  try {
    return String(error);
  } catch {
    return Object.prototype.toString.call(error);
  }
}
