import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';

import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { caFetch } from '../support/caFetch';
import { DemoBackend } from '../../demo/backend/server.mjs';

import { testCa } from '../support/testCa';

// The demo back end's side of the sample remotes: static remote files, the
// registry that lists them, and the operator login the login module calls.
let backend: DemoBackend;
let get: typeof fetch;

beforeAll(async () => {
  backend = await new DemoBackend({ tls: testCa() }).start();
  get = caFetch(readFileSync(testCa().caFile));
});
afterAll(async () => {
  await backend.stop();
});

function pairedDeviceToken(): string {
  const payload = backend.issuePairingPayload();
  const device = { deviceId: payload.deviceId, deviceSecret: 's', tenantId: payload.tenantId, processedCommands: [] };
  backend.devices.set(device.deviceId, device);
  return backend.issueDeviceToken(device).accessToken;
}

const claims = (token: string) => JSON.parse(Buffer.from(token.split('.')[1]!, 'base64url').toString('utf8')) as { sub: string; permissions: string[]; exp: number };

describe('demo remotes and operator login', () => {
  test('the registry lists the built remotes on the back end\'s own origin, and only their files are served', async () => {
    const registry = (await (await get(`${backend.origin}/__service/mfe-registry-api/mfe-registry.json`)).json()) as { mfes: { id: string; remoteUrl: string; kind?: string }[] };
    const remotes = registry.mfes.filter((entry) => entry.kind !== 'functional');
    expect(remotes.map((entry) => entry.id)).toEqual(['login', 'caixa', 'ajuda', 'promocoes']);
    for (const entry of remotes) {
      expect(entry.remoteUrl.startsWith('/mfe/')).toBe(true);
      const answer = await get(`${backend.origin}${entry.remoteUrl}`);
      expect(answer.status, entry.remoteUrl).toBe(200);
      expect(answer.headers.get('content-type')).toContain('javascript');
    }
    for (const path of ['/mfe/caixa/..%2F..%2Fbackend%2Fserver.mjs', '/mfe/caixa/remoteEntry.js.map', '/mfe/..%2Fbackend/tls.mjs', '/mfe/missing/remoteEntry.js']) {
      expect((await get(`${backend.origin}${path}`)).status, path).toBe(404);
    }
  });

  test('remote files carry strong ETags and answer 304 to a current copy; only content-hashed chunks are immutable', async () => {
    const chunk = readdirSync(path.resolve(__dirname, '../../demo/remotes/dist/caixa')).find((name) => /\.[0-9a-f]{8}\.js$/.test(name))!;
    const cases = [
      ['remoteEntry.js', 'no-cache'],
      ['mf-manifest.json', 'no-cache'],
      [chunk, 'public, max-age=31536000, immutable'],
    ] as const;
    for (const [name, cacheControl] of cases) {
      const url = `${backend.origin}/mfe/caixa/${name}`;
      const first = await get(url);
      const etag = first.headers.get('etag')!;
      expect(etag, name).toMatch(/^"[A-Za-z0-9_-]{27}"$/);
      expect(first.headers.get('cache-control'), name).toBe(cacheControl);
      const before = { full: backend.service.remotes.filesServed, notModified: backend.service.remotes.filesNotModified };
      const again = await get(url, { headers: { 'if-none-match': `"other", W/${etag}` } });
      expect(again.status, name).toBe(304);
      expect(await again.text()).toBe('');
      expect(again.headers.get('etag')).toBe(etag);
      const stale = await get(url, { headers: { 'if-none-match': '"other"' } });
      expect(stale.status, name).toBe(200);
      expect(Buffer.from(await stale.arrayBuffer()).equals(Buffer.from(await first.arrayBuffer()))).toBe(true);
      expect(backend.service.remotes.filesNotModified - before.notModified).toBe(1);
      expect(backend.service.remotes.filesServed - before.full).toBe(1);
    }
  });

  test.each([
    ['ana', '1234', ['pdv.venda', 'pdv.cancelamento', 'pdv.relatorios', 'pdv.gerencia']],
    ['bruno', '4321', ['pdv.venda']],
  ])('%s logs in and receives a session whose token carries the operator\'s permissions', async (username, password, permissions) => {
    const device = pairedDeviceToken();
    const answer = await get(`${backend.origin}/__service/auth-api/auth/v1/login`, {
      method: 'POST',
      headers: { 'content-type': 'application/json', authorization: `Bearer ${device}` },
      body: JSON.stringify({ username, password }),
    });
    expect(answer.status).toBe(200);
    const session = (await answer.json()) as { accessToken: string; refreshToken: string; user: { username: string; permissions: string[] } };
    expect(session.user).toMatchObject({ username, permissions });
    expect(claims(session.accessToken)).toMatchObject({ permissions });
    const refreshed = await get(`${backend.origin}/__service/auth-api/auth/v1/refresh`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ refreshToken: session.refreshToken }),
    });
    expect(refreshed.status).toBe(200);
  });

  test.each([
    ['a wrong password', 'ana', '9999', true, 401, 'Usuário ou senha inválidos'],
    ['an unknown operator', 'zeca', '1234', true, 401, 'Usuário ou senha inválidos'],
    ['a terminal that is not paired', 'ana', '1234', false, 401, 'Terminal não autorizado'],
  ])('%s is refused', async (_name, username, password, paired, status, message) => {
    const headers: Record<string, string> = { 'content-type': 'application/json' };
    if (paired) headers.authorization = `Bearer ${pairedDeviceToken()}`;
    const answer = await get(`${backend.origin}/__service/auth-api/auth/v1/login`, { method: 'POST', headers, body: JSON.stringify({ username, password }) });
    expect(answer.status).toBe(status);
    expect(((await answer.json()) as { message: string }).message).toBe(message);
  });
});
