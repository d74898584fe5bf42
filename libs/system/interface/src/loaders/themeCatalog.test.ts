import { afterEach, describe, expect, it, vi } from 'vitest';
import { jsonResponse, stubFetch, textResponse } from '../test-support/fakeFetch';
import { listAvailableThemes, listSublayouts, loadFullThemeLayouts } from './themeCatalog';

const API = 'https://cfg.test/';
const config = { apiUrl: API };

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('listAvailableThemes', () => {
  it('returns the themes list', async () => {
    const { calls } = stubFetch(jsonResponse({ themes: ['loja', 'bistro'] }));
    await expect(listAvailableThemes(config)).resolves.toEqual(['loja', 'bistro']);
    expect(calls[0]!.url).toBe('https://cfg.test/api/design-tokens');
  });

  it.each([
    ['a network failure', new TypeError('offline')],
    ['a status', textResponse('', { status: 500 })],
    ['a body that is not JSON', textResponse('x')],
    ['an answer without a list', jsonResponse({ themes: 'loja' })],
  ])('returns an empty list on %s', async (_name, answer) => {
    stubFetch(answer);
    await expect(listAvailableThemes(config)).resolves.toEqual([]);
  });
});

describe('listSublayouts', () => {
  it('returns the sublayouts of the encoded theme', async () => {
    const { calls } = stubFetch(jsonResponse({ sublayouts: ['pdv', 'balcao'] }));
    await expect(listSublayouts(config, 'loja/1')).resolves.toEqual(['pdv', 'balcao']);
    expect(calls[0]!.url).toBe('https://cfg.test/api/layouts/loja%2F1');
  });

  it.each([
    ['a network failure', new TypeError('offline'), 'Falha de rede ao listar sublayouts do tema "loja": offline'],
    ['a status', textResponse('gone', { status: 410 }), 'API de layouts retornou HTTP 410 para "loja": gone'],
    ['a body that is not JSON', textResponse('x'), 'Resposta invalida (nao e JSON) ao listar sublayouts do tema "loja".'],
    [
      'an empty list',
      jsonResponse({ sublayouts: [] }),
      'A API nao retornou layouts para o tema "loja" (esperado { "sublayouts": ["algum-layout", ...] } com pelo menos um item).',
    ],
  ])('fails on %s', async (_name, answer, message) => {
    stubFetch(answer);
    await expect(listSublayouts(config, 'loja')).rejects.toThrow(message);
  });
});

describe('loadFullThemeLayouts', () => {
  it('returns the record as sent', async () => {
    const record = { pdv: { mfeIds: ['a'], shells: {} } };
    const { calls } = stubFetch(jsonResponse(record));
    await expect(loadFullThemeLayouts(config, 'loja')).resolves.toEqual(record);
    expect(calls[0]!.url).toBe('https://cfg.test/api/layouts/loja?full=1');
  });

  it.each([
    ['a network failure', new TypeError('offline'), 'Falha de rede ao carregar layouts completos do tema "loja": offline'],
    ['a status', textResponse('', { status: 500 }), 'API de layouts retornou HTTP 500 para full theme "loja"'],
    ['a body that is not JSON', textResponse('x'), 'Resposta invalida (nao e JSON) ao carregar layouts do tema "loja".'],
    ['an answer that is not an object', jsonResponse(['pdv']), 'Layouts completos invalidos para o tema "loja".'],
  ])('fails on %s', async (_name, answer, message) => {
    stubFetch(answer);
    const error = await loadFullThemeLayouts(config, 'loja').catch((e: Error) => e);
    expect((error as Error).message).toBe(message);
  });
});
