// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { jsonResponse, stubFetch, textResponse } from '../test-support/fakeFetch';
import { memoryStorage } from '../test-support/memoryStorage';
import { loadLayout, loadSublayoutDefinition } from './loadSublayoutDefinition';

const API = 'https://cfg.test/__service/config-manager';
const KEY = 'mfe_layout_loja 1__pdv';
const variant = { structure: 'sidebar-left', main: { visible: true, slots: [] } };
const desktop = { id: 'desktop', portrait: variant, landscape: variant };

const fresh = { mfeIds: ['catalog', 'checkout'], shells: { desktop }, access: { mode: 'authenticated', loginPath: 'entrar/' } };
const stored = { mfeIds: ['catalog'], shells: { desktop } };

afterEach(() => {
  vi.unstubAllGlobals();
  localStorage.clear();
});

describe('loadSublayoutDefinition', () => {
  it('requests the encoded ids, stores the validated definition and returns it', async () => {
    const { calls } = stubFetch(jsonResponse(fresh));
    const { storage, items } = memoryStorage();
    const result = await loadSublayoutDefinition({ apiUrl: API, storage }, 'loja 1', 'pdv');
    const expected = { ...fresh, access: { mode: 'authenticated', loginPath: '/entrar' } };
    expect(calls[0]!.url).toBe(`${API}/api/layouts/loja%201/pdv`);
    expect(result).toEqual(expected);
    expect(JSON.parse(items.get(KEY)!)).toEqual(expected);
  });

  it.each([
    {
      name: 'a network failure',
      answer: new TypeError('Failed to fetch'),
      message: 'Falha de rede ao carregar layout "loja 1/pdv": Failed to fetch',
    },
    {
      name: 'a status with a body',
      answer: textResponse('x'.repeat(300), { status: 502 }),
      message: `API de layouts retornou HTTP 502 para "loja 1/pdv": ${'x'.repeat(240)}`,
    },
    {
      name: 'a status without a body',
      answer: textResponse('', { status: 404 }),
      message: 'API de layouts retornou HTTP 404 para "loja 1/pdv"',
    },
    {
      name: 'a body that is not JSON',
      answer: textResponse('<html>'),
      message: 'Resposta invalida (nao e JSON) ao carregar layout "loja 1/pdv".',
    },
    {
      name: 'a body past the size limit',
      answer: textResponse(' '.repeat(4 * 1024 * 1024 + 1)),
      message: 'O documento layout "loja 1/pdv" passa do limite de 4 MiB e não foi lido.',
    },
    {
      name: 'an answer that fails validation',
      answer: jsonResponse({ shells: { desktop } }),
      message: 'Layout invalido: esperado "mfeIds" (array nao vazio) para "loja 1/pdv".',
    },
  ])('on $name: returns the stored copy, or fails with the message when there is none', async ({ answer, message }) => {
    stubFetch(answer);
    const withCopy = memoryStorage({ [KEY]: JSON.stringify(stored) });
    await expect(loadSublayoutDefinition({ apiUrl: API, storage: withCopy.storage }, 'loja 1', 'pdv')).resolves.toEqual(stored);
    expect(JSON.parse(withCopy.items.get(KEY)!)).toEqual(stored);

    stubFetch(answer);
    const empty = memoryStorage();
    const error = await loadSublayoutDefinition({ apiUrl: API, storage: empty.storage }, 'loja 1', 'pdv').catch((e: Error) => e);
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toBe(message);
  });

  it('ignores a stored copy that is no longer a valid definition', async () => {
    stubFetch(textResponse('', { status: 500 }));
    const { storage } = memoryStorage({ [KEY]: JSON.stringify({ mfeIds: 'x' }) });
    await expect(loadSublayoutDefinition({ apiUrl: API, storage }, 'loja 1', 'pdv')).rejects.toThrow('HTTP 500');
  });

  it('returns the fresh definition even when storing it fails', async () => {
    stubFetch(jsonResponse(stored));
    const { storage, state } = memoryStorage();
    state.failWrites = true;
    await expect(loadSublayoutDefinition({ apiUrl: API, storage }, 'loja 1', 'pdv')).resolves.toEqual(stored);
  });
});

describe('loadLayout', () => {
  it("returns the shell's branch of the loaded definition", async () => {
    stubFetch(jsonResponse(fresh));
    const result = await loadLayout({ apiUrl: API, storage: memoryStorage().storage }, 'loja 1', 'pdv', 'desktop');
    expect(result.layout).toEqual(desktop);
    expect(result.access).toEqual({ mode: 'authenticated', loginPath: '/entrar' });
  });
});
