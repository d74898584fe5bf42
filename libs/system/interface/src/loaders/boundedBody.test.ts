import { describe, expect, test } from 'vitest';

import { DocumentTooLargeError, readBoundedText } from './boundedBody';

/** A body that arrives in the given chunks, and whether the reader cancelled it. */
function chunked(chunks: Uint8Array[], headers: Record<string, string> = {}) {
  const state = { pulled: 0, cancelled: false };
  const body = new ReadableStream<Uint8Array>({
    pull(controller) {
      const next = chunks[state.pulled++];
      if (next) controller.enqueue(next);
      else controller.close();
    },
    cancel() {
      state.cancelled = true;
    },
  });
  return { response: new Response(body, { headers }), state };
}

const bytes = (text: string) => new TextEncoder().encode(text);

describe('readBoundedText', () => {
  test('reads a body up to the limit, a character split across chunks included', async () => {
    const euro = bytes('€');
    const { response } = chunked([bytes('{"a":"'), euro.slice(0, 1), euro.slice(1), bytes('"}')]);
    expect(await readBoundedText(response, 11, 'doc')).toBe('{"a":"€"}');
  });

  test.each([
    ['a body longer than the limit, cut off after the chunk that passes it', [bytes('12345'), bytes('67890'), bytes('x')], {}, 2],
    ['a declared length over the limit, refused before reading', [bytes('1')], { 'Content-Length': '11' }, 0],
  ])('%s', async (_case, chunks, headers, pulled) => {
    const { response, state } = chunked(chunks, headers);
    const failure = readBoundedText(response, 8, 'layout "loja/pdv"');
    await expect(failure).rejects.toBeInstanceOf(DocumentTooLargeError);
    await expect(failure).rejects.toThrow('O documento layout "loja/pdv" passa do limite de 8 bytes e não foi lido.');
    expect(state.cancelled).toBe(true);
    expect(state.pulled).toBeLessThanOrEqual(pulled + 1);
  });

  test('an answer without a body is empty text', async () => {
    expect(await readBoundedText(new Response(null, { status: 204 }), 8, 'doc')).toBe('');
  });
});
