import { afterAll, beforeAll, expect, test } from 'vitest';

import { AppHome, RunningApp } from '../support/app';
import { FakeBackend } from '../support/fakeBackend';

// The page's own fetch: offline GET cache → routing wrapper → host fetch bridge.
type PageFetch = { ok: true; status: number; offline: string | null; type: string | null; text: string } | { ok: false; error: string };

const PAGE_FETCH = `
const [url, init, done] = arguments;
fetch(url, init).then(
  async (r) => done({ ok: true, status: r.status, offline: r.headers.get('x-shell-offline-cache'), type: r.headers.get('content-type'), text: await r.text() }),
  (e) => done({ ok: false, error: String(e && e.name) + ': ' + String(e && e.message) }),
);
`;

let backend: FakeBackend;
const home = new AppHome();

beforeAll(async () => {
  backend = await new FakeBackend().start();
  backend
    .route('GET', '/api/tokens', (_req, res) => {
      res.writeHead(200, { 'content-type': 'application/json' }).end('{"colors":{"primary":"#0050b3"}}');
    })
    .route('POST', '/api/echo', (req, res) => {
      res.writeHead(201, { 'content-type': 'text/plain' }).end(Buffer.concat([Buffer.from('got:'), req.body]));
    });
});
afterAll(async () => {
  await backend?.stop();
  home.remove();
});

async function launch(): Promise<RunningApp> {
  const app = await RunningApp.launch({ home, extraCaFile: backend.caFile });
  await app.session.waitFor(
    () => app.session.execute<boolean>(`return (document.getElementById('root')?.textContent ?? '').includes('Brenko PDV');`),
    'the shell tree',
    60_000,
  );
  return app;
}

const pageFetch = (app: RunningApp, url: string, init: Record<string, unknown> = {}) => app.session.executeAsync<PageFetch>(PAGE_FETCH, url, init);

test('a cross-origin GET is kept in SQLite and answers offline, also after a restart', async () => {
  const url = `${backend.origin}/api/tokens?theme=loja`;
  const first = await launch();
  try {
    expect(await pageFetch(first, url)).toEqual({ ok: true, status: 200, offline: null, type: 'application/json', text: '{"colors":{"primary":"#0050b3"}}' });
    expect(await pageFetch(first, `${backend.origin}/api/echo`, { method: 'POST', body: 'ção=1' })).toMatchObject({ ok: true, status: 201, text: 'got:ção=1' });

    await backend.stop();
    expect(await pageFetch(first, url)).toEqual({ ok: true, status: 200, offline: '1', type: 'application/json', text: '{"colors":{"primary":"#0050b3"}}' });
    const warning = `[webview:warn] [shell-desktop][offline] rede indisponível — servindo do cache: ${backend.origin}/api/tokens?theme=[redacted]`;
    await first.session.waitFor(async () => first.stdout.includes(warning), 'the offline warning on stdout');
    const never = await pageFetch(first, `${backend.origin}/api/never-fetched`);
    expect(never.ok).toBe(false);
    // A POST that went through online was not kept: offline it fails.
    expect((await pageFetch(first, `${backend.origin}/api/echo`, { method: 'POST', body: 'ção=1' })).ok).toBe(false);
  } finally {
    await first.stop();
  }

  const second = await launch();
  try {
    expect(await pageFetch(second, url)).toMatchObject({ ok: true, status: 200, offline: '1', text: '{"colors":{"primary":"#0050b3"}}' });
  } finally {
    await second.stop();
  }
});

test('an aborted cross-origin request rejects with AbortError', async () => {
  await backend.stop();
  await backend.start();
  backend.route('GET', '/api/slow', async (_req, res) => {
    await new Promise((resolve) => setTimeout(resolve, 4000));
    res.writeHead(200).end('late');
  });
  const app = await launch();
  try {
    const outcome = await app.session.executeAsync<PageFetch>(
      `const [url, done] = arguments;
       const controller = new AbortController();
       setTimeout(() => controller.abort(), 200);
       fetch(url, { signal: controller.signal }).then(() => done({ ok: true }), (e) => done({ ok: false, error: e.name }));`,
      `${backend.origin}/api/slow`,
    );
    expect(outcome).toEqual({ ok: false, error: 'AbortError' });
  } finally {
    await app.stop();
  }
});

/** An unsigned JWT naming `sub`, as the login service issues operator tokens. */
const operatorToken = (sub: string) =>
  ['{"alg":"HS256","typ":"JWT"}', JSON.stringify({ sub })].map((part) => Buffer.from(part).toString('base64url')).join('.') + '.sig';

test('stored answers: per operator, revalidated with their ETag, served after 3 s of silence and refreshed late; lookups never kept', async () => {
  await backend.stop();
  await backend.start();
  let version = 'v1';
  let delayMs = 0;
  let lateAnswered = false;
  backend
    .route('GET', '/api/rows', async (req, res) => {
      const etag = `"${version}"`;
      const owner = String(req.headers.authorization ?? 'device').slice(-12);
      if (delayMs > 0) {
        await new Promise((resolve) => setTimeout(resolve, delayMs));
        lateAnswered = true;
      }
      if (req.headers['if-none-match'] === etag) return res.writeHead(304, { etag }).end();
      res.writeHead(200, { 'content-type': 'application/json', etag }).end(JSON.stringify({ version, owner }));
    })
    .route('GET', '/api/documents/available', (_req, res) => {
      res.writeHead(200, { 'content-type': 'application/json' }).end('{"available":true}');
    });
  const rows = `${backend.origin}/api/rows?limit=500`;
  const lookup = `${backend.origin}/api/documents/available?value=52998224725`;
  const as = (sub: string, extra: Record<string, string> = {}) => ({ headers: { Authorization: `Bearer ${operatorToken(sub)}`, ...extra } });
  const rowRequests = () => backend.requests.filter((request) => request.path === '/api/rows');

  const app = await launch();
  try {
    const first = await pageFetch(app, rows, as('ana'));
    expect(first).toMatchObject({ ok: true, status: 200, offline: null });
    const anaRows = (first as { text: string }).text;

    // Unchanged on the back end: the stored copy is revalidated and the 304 answered from it.
    expect(await pageFetch(app, rows, as('ana'))).toMatchObject({ ok: true, status: 200, offline: null, text: anaRows });
    await app.session.waitFor(async () => rowRequests().length === 2, 'the conditional request');
    expect(rowRequests()[1]!.headers['if-none-match']).toBe('"v1"');

    expect(await pageFetch(app, lookup, as('ana', { 'Cache-Control': 'no-store' }))).toMatchObject({ ok: true, status: 200 });

    // A back end that stays silent: the copy answers after the deadline; the late answer refreshes it.
    version = 'v2';
    delayMs = 8000;
    expect(await pageFetch(app, rows, as('ana'))).toMatchObject({ ok: true, status: 200, offline: '1', text: anaRows });
    await app.session.waitFor(async () => lateAnswered, 'the late answer', 30_000);
    delayMs = 0;

    await backend.stop();
    const offline = await pageFetch(app, rows, as('ana'));
    expect(offline).toMatchObject({ ok: true, offline: '1' });
    expect(JSON.parse((offline as { text: string }).text)).toMatchObject({ version: 'v2' });
    // Another operator never gets ana's rows; the lookup was never kept.
    expect((await pageFetch(app, rows, as('bruno'))).ok).toBe(false);
    expect((await pageFetch(app, lookup, as('ana', { 'Cache-Control': 'no-store' }))).ok).toBe(false);
    expect(app.stdout).not.toContain('52998224725');
    // The host redacts every query value once more on its way to standard output.
    expect(app.stdout).toContain('servindo do cache: ' + backend.origin + '/api/rows?limit=[redacted]');
  } finally {
    await app.stop();
    await backend.start();
  }
});

