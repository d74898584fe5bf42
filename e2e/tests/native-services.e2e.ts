import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { APP_TITLE, AppHome, CALL_HOST_JS, RunningApp } from '../support/app';
import { FakeBackend } from '../support/fakeBackend';

let backend: FakeBackend;

beforeAll(async () => {
  backend = await new FakeBackend().start();
  backend
    .route('GET', '/api/echo', (req, res) => {
      res.writeHead(203, 'Partial Thing', { 'content-type': 'application/json', 'x-answer': 'sim' });
      res.end(JSON.stringify({ method: req.method, auth: req.headers.authorization ?? null }));
    })
    .route('POST', '/api/echo', (req, res) => {
      res.writeHead(201, { 'content-type': 'application/octet-stream' });
      res.end(Buffer.concat([Buffer.from('got:'), req.body]));
    })
    .route('GET', '/api/big', (req, res) => {
      res.writeHead(200, { 'content-type': 'application/octet-stream' }).end(Buffer.alloc(Number(req.headers['x-size'] ?? 4194304), 7));
    })
    .route('GET', '/api/slow', async (_req, res) => {
      await new Promise((resolve) => setTimeout(resolve, 5000));
      res.writeHead(200).end('late');
    });
});
afterAll(async () => backend?.stop());

async function launch(home: AppHome, args: string[] = []): Promise<RunningApp> {
  const app = await RunningApp.launch({ home, extraCaFile: backend.caFile, args });
  await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
  return app;
}

type FetchOutcome = { ok: boolean; status?: number; statusText?: string; headers?: [string, string][]; text?: string; size?: number; error?: string };

const FETCH_SCRIPT = `
const [request, done] = arguments;
${CALL_HOST_JS}
const args = { ...request, body: request.body === null ? null : new TextEncoder().encode(request.body) };
callHost('http.fetch', args).then((data) => {
  if (!data.ok) return done({ ok: false, error: data.error });
  const value = data.value;
  done({ ok: true, status: value.status, statusText: value.statusText, headers: value.headers,
         size: value.body.byteLength, isBytes: Object.prototype.toString.call(value.body) === '[object Uint8Array]',
         text: value.body.byteLength < 4096 ? new TextDecoder().decode(value.body) : '' });
});
if (request.cancelAfterMs) setTimeout(() => callHost('http.fetch_cancel', { rid: request.rid }), request.cancelAfterMs);
`;

describe('HTTP fetch bridge', () => {
  let home: AppHome;
  let app: RunningApp;
  beforeAll(async () => {
    home = new AppHome();
    app = await launch(home);
  });
  afterAll(async () => {
    await app?.stop();
    home?.remove();
  });

  const bridgeFetch = (request: Record<string, unknown>) =>
    app.session.executeAsync<FetchOutcome & { isBytes?: boolean }>(FETCH_SCRIPT, { rid: 1, method: 'GET', headers: [], body: null, ...request });

  test('GET keeps status, status text and headers; the caller sends its own headers', async () => {
    const outcome = await bridgeFetch({ url: `${backend.origin}/api/echo`, headers: [['Authorization', 'Bearer t0k']] });
    expect(outcome).toMatchObject({ ok: true, status: 203, statusText: 'Partial Thing', isBytes: true });
    expect(outcome.headers).toEqual(expect.arrayContaining([['x-answer', 'sim']]));
    expect(JSON.parse(outcome.text!)).toEqual({ method: 'GET', auth: 'Bearer t0k' });
  });

  test('POST sends its body as bytes', async () => {
    const outcome = await bridgeFetch({ url: `${backend.origin}/api/echo`, method: 'POST', body: 'ção=1' });
    expect(outcome).toMatchObject({ ok: true, status: 201, text: 'got:ção=1' });
  });

  test('a body of several MiB arrives as bytes', async () => {
    expect(await bridgeFetch({ url: `${backend.origin}/api/big` })).toMatchObject({ ok: true, status: 200, size: 4 * 1024 * 1024, isBytes: true });
  });

  test('an URL outside the vendor domains is refused before any traffic', async () => {
    const before = backend.requests.length;
    const port = new URL(backend.origin).port;
    for (const url of [`https://127.0.0.1:${port}/api/echo`, `http://localhost:${port}/api/echo`, `https://localhost.evil.example:${port}/`]) {
      const outcome = await bridgeFetch({ url });
      expect(outcome.ok).toBe(false);
      expect(outcome.error).toMatch(/^url not allowed on the configured scope: /);
    }
    expect(backend.requests.length).toBe(before);
  });

  test('cancelling reaches the host', async () => {
    const started = Date.now();
    const outcome = await bridgeFetch({ url: `${backend.origin}/api/slow`, rid: 77, cancelAfterMs: 300 });
    expect(outcome).toEqual({ ok: false, error: 'Request canceled' });
    expect(Date.now() - started).toBeLessThan(4000);
  });
});

describe('state kept across runs', () => {
  test('SQLite rows and vault records written in one run are read in the next', async () => {
    const home = new AppHome();
    const vaultArgs = { path: 'e2e-check.vault', password: 'senha-de-teste' };
    try {
      const first = await launch(home);
      expect(await first.invoke('sql.load', { db: 'sqlite:tavrion-cache.db' })).toEqual({ ok: true, value: 'sqlite:tavrion-cache.db' });
      expect(await first.invoke('sql.execute', { db: 'sqlite:tavrion-cache.db', query: 'CREATE TABLE IF NOT EXISTS shell_kv (key TEXT PRIMARY KEY, value TEXT NOT NULL, updated_at INTEGER NOT NULL);', values: [] })).toMatchObject({ ok: true });
      expect(await first.invoke('sql.execute', { db: 'sqlite:tavrion-cache.db', query: 'INSERT INTO shell_kv (key, value, updated_at) VALUES ($1, $2, $3) ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at;', values: ["o'brien", 'ção; DROP TABLE shell_kv', 1765800000000] })).toEqual({ ok: true, value: { rowsAffected: 1, lastInsertId: 1 } });
      expect(await first.invoke('sql.load', { db: 'sqlite:../escape.db' })).toMatchObject({ ok: false });

      const vault = await first.invoke('vault.initialize', vaultArgs);
      expect(vault).toMatchObject({ ok: true });
      const id = (vault as { value: { vault: string } }).value.vault;
      expect(await first.invoke('vault.create_client', { vault: id, client: 'e2e-client' })).toEqual({ ok: true, value: true });
      expect(await first.invoke('vault.insert', { vault: id, client: 'e2e-client', key: 'mfe.pairing.identity', value: [...Buffer.from('{"tenantId":"loja-ção"}')] })).toMatchObject({ ok: true });
      expect(await first.invoke('vault.save', { vault: id })).toMatchObject({ ok: true });
      await first.stop();

      const second = await launch(home);
      expect(await second.invoke('sql.load', { db: 'sqlite:tavrion-cache.db' })).toMatchObject({ ok: true });
      expect(await second.invoke('sql.select', { db: 'sqlite:tavrion-cache.db', query: 'SELECT key, value FROM shell_kv WHERE key = $1;', values: ["o'brien"] })).toEqual({
        ok: true,
        value: [{ key: "o'brien", value: 'ção; DROP TABLE shell_kv' }],
      });
      // A wrong password fails and leaves the stored vault as it was.
      expect(await second.invoke('vault.initialize', { ...vaultArgs, password: 'senha-errada' })).toMatchObject({ ok: false });
      const reopened = await second.invoke('vault.initialize', vaultArgs);
      const reopenedId = (reopened as { value: { vault: string; recovered: string | null } }).value.vault;
      expect((reopened as { value: { recovered: string | null } }).value.recovered).toBeNull();
      expect(await second.invoke('vault.load_client', { vault: reopenedId, client: 'e2e-client' })).toMatchObject({ ok: true });
      const record = await second.session.executeAsync<string | null>(
        `const [vault, done] = arguments;
         ${CALL_HOST_JS}
         callHost('vault.get', { vault, client: 'e2e-client', key: 'mfe.pairing.identity' }).then((data) =>
           done(data.ok && data.value.value ? new TextDecoder().decode(data.value.value) : null));`,
        reopenedId,
      );
      expect(record).toBe('{"tenantId":"loja-ção"}');
      expect(await second.invoke('vault.initialize', { path: '/etc/passwd', password: 'x' })).toMatchObject({ ok: false });
      await second.stop();
    } finally {
      home.remove();
    }
  });
});

describe('deep links', () => {
  test('a link given at start is handed to the page once', async () => {
    const home = new AppHome();
    const app = await launch(home, ['brenko://pair?qr=start']);
    try {
      await app.driver.waitForOutput((out) => out.includes('[deeplink] getCurrent (cold start):'), 'the page taking the start link', 30000);
      expect(await app.invoke('deep_link.get_current')).toEqual({ ok: true, value: null });
    } finally {
      await app.stop();
      home.remove();
    }
  });
});
