import { describe, expect, it, vi } from 'vitest';
import type { IHttpClient } from './httpTypes';
import { createServiceClient, resolveServicePath } from './serviceClient';

describe('resolveServicePath', () => {
  it.each([
    ['https://shop.test/__service/catalog', '/items?x=1', 'https://shop.test/__service/catalog/items?x=1'],
    ['https://shop.test/__service/catalog/', 'items', 'https://shop.test/__service/catalog/items'],
    ['https://shop.test/__service/catalog', '///items/7', 'https://shop.test/__service/catalog/items/7'],
    ['https://shop.test/api', '', 'https://shop.test/api/'],
    ['/__service/catalog', '/items', '/__service/catalog/items'],
  ])('%s + %s', (base, path, expected) => {
    expect(resolveServicePath(base, path)).toBe(expected);
  });
});

describe('createServiceClient', () => {
  it('sends each method to the matching method of the HTTP client with the resolved URL', async () => {
    const http: IHttpClient = {
      request: vi.fn(async () => 'r'),
      get: vi.fn(async () => 'g'),
      post: vi.fn(async () => 'p'),
    } as unknown as IHttpClient;
    const client = createServiceClient(http, 'https://shop.test/__service/catalog');
    expect(client.baseUrl).toBe('https://shop.test/__service/catalog');

    await client.request('/a', { method: 'DELETE' });
    await client.get('/b', { parseAs: 'text' });
    await client.post('/c', { x: 1 }, { headers: { 'X-Y': 'z' } });

    expect(http.request).toHaveBeenCalledWith('https://shop.test/__service/catalog/a', { method: 'DELETE' });
    expect(http.get).toHaveBeenCalledWith('https://shop.test/__service/catalog/b', { parseAs: 'text' });
    expect(http.post).toHaveBeenCalledWith('https://shop.test/__service/catalog/c', { x: 1 }, { headers: { 'X-Y': 'z' } });
  });
});
