// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { jsonResponse, stubFetch, textResponse } from '../test-support/fakeFetch';
import { memoryStorage } from '../test-support/memoryStorage';
import { loadDesignTokens } from './loadDesignTokens';

const NOW = Date.UTC(2025, 0, 10, 12, 0, 0);
const MINUTE = 60_000;
const API = 'https://cfg.test/__service/config-manager';

const cachedTokens = { colors: { primary: '#111' }, tag: 'cached' };
const networkTokens = { colors: { primary: '#222' }, tag: 'network' };

function storageWithEntry(fetchedAt: number) {
  return memoryStorage({ mfe_dt_loja: JSON.stringify({ tokens: cachedTokens, fetchedAt }) });
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(NOW);
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  localStorage.clear();
});

describe('loadDesignTokens freshness', () => {
  it.each([
    ['4 minutes', 4 * MINUTE],
    ['exactly 5 minutes', 5 * MINUTE],
  ])('uses a copy %s old without a request', async (_name, age) => {
    const { fetch } = stubFetch(jsonResponse(networkTokens));
    const { storage } = storageWithEntry(NOW - age);
    await expect(loadDesignTokens({ apiUrl: API, storage }, 'loja')).resolves.toEqual(cachedTokens);
    expect(fetch).not.toHaveBeenCalled();
  });

  it.each([
    ['6 minutes old', NOW - 6 * MINUTE],
    ['stamped in the future (clock set back)', NOW + 60 * MINUTE],
  ])('re-requests a copy %s and stores the answer with the current time', async (_name, fetchedAt) => {
    const { calls } = stubFetch(jsonResponse(networkTokens));
    const { storage, items } = storageWithEntry(fetchedAt);
    await expect(loadDesignTokens({ apiUrl: API, storage }, 'loja')).resolves.toEqual(networkTokens);
    expect(calls[0]!.url).toBe(`${API}/api/design-tokens/loja`);
    expect(JSON.parse(items.get('mfe_dt_loja')!)).toEqual({ tokens: networkTokens, fetchedAt: NOW });
  });
});

describe('loadDesignTokens failures', () => {
  const failures = [
    { name: 'a network failure', answer: new TypeError('Failed to fetch'), message: 'Failed to fetch' },
    { name: 'a non-2xx status', answer: textResponse('down', { status: 503 }), message: 'Design tokens HTTP 503 (loja)' },
    { name: 'a body that is not JSON', answer: textResponse('<html>'), message: 'Design tokens: JSON invalido (loja)' },
    { name: 'a JSON body that is not an object', answer: jsonResponse(null), message: 'Design tokens: JSON invalido (loja)' },
    {
      name: 'a declared length past the size limit',
      answer: textResponse('{}', { headers: { 'Content-Length': String(2 * 1024 * 1024) } }),
      message: 'O documento design tokens "loja" passa do limite de 1 MiB e não foi lido.',
    },
  ];

  it.each(failures)('falls back to a 6-minute-old copy on $name', async ({ answer }) => {
    stubFetch(answer);
    const { storage, items } = storageWithEntry(NOW - 6 * MINUTE);
    const before = items.get('mfe_dt_loja');
    await expect(loadDesignTokens({ apiUrl: API, storage }, 'loja')).resolves.toEqual(cachedTokens);
    expect(items.get('mfe_dt_loja')).toBe(before);
  });

  it.each(failures)('fails with its message on $name when nothing is stored', async ({ answer, message }) => {
    stubFetch(answer);
    const { storage } = memoryStorage();
    await expect(loadDesignTokens({ apiUrl: API, storage }, 'loja')).rejects.toThrow(message);
  });

  it('fails when there is no fetch and nothing is stored', async () => {
    vi.stubGlobal('fetch', undefined);
    await expect(loadDesignTokens({ apiUrl: API, storage: memoryStorage().storage }, 'loja')).rejects.toThrow(
      'fetch is not available in this runtime',
    );
  });
});

describe('loadDesignTokens storage', () => {
  it('treats a failed read or unparsable copy as no copy, and ignores a failed write', async () => {
    stubFetch(jsonResponse(networkTokens));
    const broken = memoryStorage({ mfe_dt_loja: '{not json' });
    await expect(loadDesignTokens({ apiUrl: API, storage: broken.storage }, 'loja')).resolves.toEqual(networkTokens);

    const failing = storageWithEntry(NOW);
    failing.state.failReads = true;
    failing.state.failWrites = true;
    await expect(loadDesignTokens({ apiUrl: API, storage: failing.storage }, 'loja')).resolves.toEqual(networkTokens);
  });

  it("uses the page's local storage when none is injected", async () => {
    stubFetch(jsonResponse(networkTokens));
    await loadDesignTokens({ apiUrl: API }, 'loja');
    expect(JSON.parse(localStorage.getItem('mfe_dt_loja')!)).toMatchObject({ tokens: networkTokens });
  });
});
