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
    const warning = `[webview:warn] [shell-desktop][offline] rede indisponível — servindo do cache: ${url}`;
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
