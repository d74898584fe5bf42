import { existsSync, mkdirSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';

import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { APP_TITLE, RunningApp } from '../support/app';
import { FakeBackend } from '../support/fakeBackend';
import { fnv1a64, mfeAssetsDir } from '../support/mfeAssets';

let backend: FakeBackend;
let app: RunningApp;
let moduleVersion = 'v1';

type ProxyAnswer = { status: number; contentType: string | null; body: string };

beforeAll(async () => {
  backend = await new FakeBackend().start();
  backend
    .route('GET', '/remote/entry.js', (_req, res) => {
      res.writeHead(200, { 'content-type': 'application/javascript; charset=utf-8' }).end(`// ${moduleVersion}`);
    })
    .route('GET', '/remote/missing.js', (_req, res) => {
      res.writeHead(404, { 'content-type': 'text/plain' }).end('nao existe');
    })
    .route('GET', '/remote/throws.js', (_req, res) => {
      res.writeHead(200, { 'content-type': 'text/javascript' }).end('throw new Error("boom-from-remote-42");');
    })
    .route('GET', '/remote/unwritable.js', (_req, res) => {
      res.writeHead(200, { 'content-type': 'text/javascript' }).end('// fresh');
    });
  app = await RunningApp.launch({ extraCaFile: backend.caFile });
  await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
});
afterAll(async () => {
  await app?.stop();
  await backend?.stop();
});

const proxyUrl = (target: string) => `mfeproxy://proxy/${encodeURIComponent(target)}`;
const assetsDir = () => mfeAssetsDir(app.home.root);

function fetchThroughProxy(url: string): Promise<ProxyAnswer> {
  return app.session.executeAsync<ProxyAnswer>(
    `const [url, done] = arguments;
     fetch(url).then(async (r) => done({ status: r.status, contentType: r.headers.get('content-type'), body: await r.text() }),
                     (e) => done({ status: -1, contentType: null, body: String(e) }));`,
    url,
  );
}

// The answer reaches the page first; its disk copy is written right after.
function storedCopy(name: string, expected: string): Promise<true> {
  const file = path.join(assetsDir(), name);
  return app.session.waitFor(async () => existsSync(file) && readFileSync(file, 'utf8') === expected, `the stored copy ${expected}`);
}

describe('mfeproxy', () => {
  test('a 200 answer is served from the network and cached on disk', async () => {
    const target = `${backend.origin}/remote/entry.js`;
    expect(await fetchThroughProxy(proxyUrl(target))).toEqual({
      status: 200,
      contentType: 'application/javascript; charset=utf-8',
      body: '// v1',
    });
    const key = fnv1a64(target);
    await storedCopy(`${key}.body`, '// v1');
    const meta = JSON.parse(readFileSync(path.join(assetsDir(), `${key}.meta.json`), 'utf8')) as Record<string, unknown>;
    expect(meta).toEqual({ status: 200, content_type: 'application/javascript; charset=utf-8', url: target, validated: expect.any(Number) });
    // A newer answer replaces the copy.
    moduleVersion = 'v2';
    expect((await fetchThroughProxy(proxyUrl(target))).body).toBe('// v2');
    await storedCopy(`${key}.body`, '// v2');
  });

  test('a 404 is passed through and writes nothing', async () => {
    const target = `${backend.origin}/remote/missing.js`;
    expect(await fetchThroughProxy(proxyUrl(target))).toEqual({ status: 404, contentType: 'text/plain', body: 'nao existe' });
    expect(existsSync(path.join(assetsDir(), `${fnv1a64(target)}.meta.json`))).toBe(false);
  });

  test('a request outside the allow-list is refused', async () => {
    const answer = await fetchThroughProxy(proxyUrl('https://evil.example/remote.js'));
    expect(answer.status).toBe(403);
    expect(answer.body).toBe(
      'mfeproxy: host/scheme nao permitido para "https://evil.example/remote.js" (allowlist: *.localhost, *.localhost; scheme: https)',
    );
    expect(await fetchThroughProxy('mfeproxy://proxy/')).toMatchObject({ status: 400, body: 'mfeproxy: URL alvo ausente no path' });
  });

  test('a cache entry that cannot be written still answers from the network, with one line on stderr', async () => {
    const target = `${backend.origin}/remote/unwritable.js`;
    const meta = path.join(assetsDir(), `${fnv1a64(target)}.meta.json`);
    mkdirSync(meta, { recursive: true }); // nothing can be renamed over a directory
    const before = app.driver.stderr.split('mfeproxy: falha ao gravar cache meta').length;
    expect(await fetchThroughProxy(proxyUrl(target))).toMatchObject({ status: 200, body: '// fresh' });
    await app.session.waitFor(
      async () => app.driver.stderr.split('mfeproxy: falha ao gravar cache meta').length === before + 1,
      'the stderr line',
    );
    expect(app.driver.stderr).toContain(`mfeproxy: falha ao gravar cache meta "${meta}": `);
  });

  test('a remote script loaded through mfeproxy with crossorigin reports its real error', async () => {
    const message = await app.session.executeAsync<string>(
      `const [src, done] = arguments;
       window.addEventListener('error', (e) => done(e.message), { once: true });
       const script = document.createElement('script');
       script.crossOrigin = 'anonymous';
       script.src = src;
       document.head.appendChild(script);`,
      proxyUrl(`${backend.origin}/remote/throws.js`),
    );
    expect(message).toContain('boom-from-remote-42');
  });

  test('with the server gone, the cached copy answers; without one, 502', async () => {
    await backend.stop();
    try {
      expect(await fetchThroughProxy(proxyUrl(`${backend.origin}/remote/entry.js`))).toEqual({
        status: 200,
        contentType: 'application/javascript; charset=utf-8',
        body: '// v2',
      });
      const missing = await fetchThroughProxy(proxyUrl(`${backend.origin}/remote/never-fetched.js`));
      expect(missing.status).toBe(502);
      expect(missing.body.startsWith('mfeproxy: fetch falhou: ')).toBe(true);
    } finally {
      await backend.start();
    }
    expect(readdirSync(assetsDir()).some((name) => name.endsWith('.body'))).toBe(true);
  });
});
