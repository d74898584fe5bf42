import type { ServerResponse } from 'node:http';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';

import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { APP_TITLE, AppHome, RunningApp } from '../support/app';
import { FakeBackend } from '../support/fakeBackend';

// A module that has a copy on disk does not wait on a silent back end: when
// the answer has not started within the handler's deadline, the copy is
// answered and the download goes on to refresh it. Answers that start in
// time, and modules without a copy, are waited for as before. Within one
// start the files of one remote come from one source: the network, or the
// copies once a copy stood in for a slow answer.
let backend: FakeBackend;
let app: RunningApp;
const home = new AppHome();
const held: ServerResponse[] = [];
let version = 'v1';
let holding = false;
let trickles = 0;
let maintenance = false;

beforeAll(async () => {
  backend = await new FakeBackend().start();
  backend
    .route('GET', '/remote/module.js', (_req, res) => {
      if (holding) return void held.push(res);
      res.writeHead(200, { 'content-type': 'text/javascript' }).end(`window.__module = '${version}';`);
    })
    // Starts at once, then takes a few seconds to finish.
    .route('GET', '/slow/trickle.js', (_req, res) => {
      res.writeHead(200, { 'content-type': 'text/javascript' });
      const answer = ++trickles;
      let sent = 0;
      const next = () => {
        if (sent++ === 5) return void res.end(`// end of answer ${answer}`);
        res.write(`// part ${sent}\n`);
        setTimeout(next, 1000);
      };
      next();
    })
    // Starts only after a few seconds.
    .route('GET', '/late/late.js', (_req, res) => {
      setTimeout(() => res.writeHead(200, { 'content-type': 'text/javascript' }).end('// late'), 5000);
    })
    // A script, and then a maintenance page in its place.
    .route('GET', '/maint/entry.js', (_req, res) => {
      if (maintenance) return void res.writeHead(200, { 'content-type': 'text/html' }).end('<h1>Em manutencao</h1>');
      res.writeHead(200, { 'content-type': 'text/javascript' }).end('window.__entry = 1;');
    });
  await start();
});
afterAll(async () => {
  for (const res of held) res.destroy();
  await app?.stop();
  await backend?.stop();
  home.remove();
});

async function start(): Promise<void> {
  app = await RunningApp.launch({ extraCaFile: backend.caFile, home });
  await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
  await app.session.setScriptTimeout(120000);
}

type ProxyAnswer = { status: number; body: string; cache?: string | null };
const proxyUrl = (target: string) => `mfeproxy://proxy/${encodeURIComponent(target)}`;
const assetsDir = () => path.join(app.home.root, 'cache', 'br.com.tavrion.pdv', 'mfe-assets');
const cachedBodies = () => (existsSync(assetsDir()) ? readdirSync(assetsDir()).filter((name) => name.endsWith('.body')) : []);

function fetchThroughProxy(url: string, withSource = false): Promise<ProxyAnswer> {
  return app.session.executeAsync<ProxyAnswer>(
    `const [url, withSource, done] = arguments;
     fetch(url).then(async (r) => done({ status: r.status, body: await r.text(), ...(withSource ? { cache: r.headers.get('x-mfe-proxy-cache') } : {}) }),
                     (e) => done({ status: -1, body: String(e) }));`,
    url,
    withSource,
  );
}

/** Waits for a line of the host's log. */
function logged(line: RegExp | string): Promise<true> {
  const found = () => (typeof line === 'string' ? app.driver.stderr.includes(line) : line.test(app.driver.stderr));
  return app.session.waitFor(async () => found() || undefined, `the log line ${String(line)}`, 30000);
}

/** Fetches `target` with the server up and waits for its copy on disk; the copy's file name. */
async function cache(target: string): Promise<string> {
  const before = new Set(cachedBodies());
  expect((await fetchThroughProxy(proxyUrl(target))).status).toBe(200);
  return app.session.waitFor(async () => cachedBodies().find((name) => !before.has(name)), 'the disk copy', 60000);
}

describe('mfeproxy with a copy on disk', () => {
  test('a server that does not start answering gets the copy answered, and its late answer refreshes the copy', async () => {
    const target = `${backend.origin}/remote/module.js`;
    const copy = await cache(target);
    // This start took the remote from the network: a later start may stand its copy in for a slow answer.
    await app.stop();
    await start();
    holding = true;

    const answer = await fetchThroughProxy(proxyUrl(target), true);
    expect(answer).toEqual({ status: 200, body: "window.__module = 'v1';", cache: 'disk-fallback' });
    // The server still holds the request: the page did not wait for it.
    expect(held).toHaveLength(1);
    expect(held[0]!.headersSent).toBe(false);

    version = 'v2';
    held.shift()!.writeHead(200, { 'content-type': 'text/javascript' }).end("window.__module = 'v2';");
    await app.session.waitFor(
      async () => readFileSync(path.join(assetsDir(), copy), 'utf8') === "window.__module = 'v2';",
      'the late answer in the disk copy',
      60000,
    );
    holding = false;
    expect(await fetchThroughProxy(proxyUrl(target))).toEqual({ status: 200, body: "window.__module = 'v2';" });
    await logged(/mfeproxy: rede lenta; https:\/\/[^ ]+\/remote\/module\.js respondido da copia em disco \(idade \d+ s\)/);
  });

  test('once the network answered a remote in this start, its slow answers are waited for: no mix of versions', async () => {
    const target = `${backend.origin}/late/late.js`;
    await cache(target);
    const answer = await fetchThroughProxy(proxyUrl(target), true);
    expect(answer).toEqual({ status: 200, body: '// late', cache: 'network' });
  });

  test('a maintenance page in place of a script keeps the good copy and answers with it', async () => {
    const target = `${backend.origin}/maint/entry.js`;
    const copy = await cache(target);
    maintenance = true;
    expect(await fetchThroughProxy(proxyUrl(target), true)).toEqual({ status: 200, body: 'window.__entry = 1;', cache: 'disk-fallback' });
    expect(readFileSync(path.join(assetsDir(), copy), 'utf8')).toBe('window.__entry = 1;');
    await logged(`mfeproxy: resposta 200 (text/html) nao e um script para ${target}; copia em disco mantida`);
  });

  test('an answer that starts in time is waited for to its end, however slow', async () => {
    const target = `${backend.origin}/slow/trickle.js`;
    await cache(target);
    const answer = await fetchThroughProxy(proxyUrl(target));
    expect(answer.status).toBe(200);
    expect(answer.body.endsWith('// end of answer 2')).toBe(true);
  });

  test('without a copy a late answer is waited for', async () => {
    expect(await fetchThroughProxy(proxyUrl(`${backend.origin}/late/late.js?first`))).toEqual({ status: 200, body: '// late' });
  });
});
