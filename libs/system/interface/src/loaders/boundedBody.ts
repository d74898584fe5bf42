const MIB = 1024 * 1024;

/**
 * The largest answer the shell reads for each kind of back-end document. The
 * demo's are a few KiB; a real tenant's layout with many screens stays well
 * under a MiB. Anything past these would only stall the boot and fill memory.
 */
export const DOCUMENT_SIZE_LIMITS = {
  layout: 4 * MIB,
  designTokens: 1 * MIB,
  registry: 2 * MIB,
  functionalConfig: 2 * MIB,
} as const;

export class DocumentTooLargeError extends Error {
  override readonly name = 'DocumentTooLargeError';

  constructor(
    readonly label: string,
    readonly limitBytes: number,
  ) {
    super(`O documento ${label} passa do limite de ${formatLimit(limitBytes)} e não foi lido.`);
  }
}

function formatLimit(bytes: number): string {
  return bytes >= MIB && bytes % MIB === 0 ? `${bytes / MIB} MiB` : `${bytes} bytes`;
}

/**
 * The body as text, read no further than `limitBytes`: a larger declared
 * length is refused before reading, a longer body is cut off and refused.
 */
export async function readBoundedText(response: Response, limitBytes: number, label: string): Promise<string> {
  const declared = Number(response.headers.get('Content-Length'));
  if (Number.isFinite(declared) && declared > limitBytes) {
    // Not awaited: the cancel of a cloned body settles only once every clone is cancelled.
    response.body?.cancel().catch(() => {});
    throw new DocumentTooLargeError(label, limitBytes);
  }
  if (!response.body) return '';
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  let received = 0;
  let text = '';
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    received += value.byteLength;
    if (received > limitBytes) {
      reader.cancel().catch(() => {});
      throw new DocumentTooLargeError(label, limitBytes);
    }
    text += decoder.decode(value, { stream: true });
  }
  return text + decoder.decode();
}
