import { createServer as createHttpServer, type Server as HttpServer, type ServerResponse } from 'node:http';
import { createServer as createTcpServer, type Server as TcpServer, type Socket } from 'node:net';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';

import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { APP_TITLE, RunningApp } from '../support/app';
import { FakeBackend } from '../support/fakeBackend';

// Servers an attacker on the network, or a careless vendor host, would run:
// open redirects, hangs, silent handshakes and huge bodies.
let backend: FakeBackend;
let elsewhere: FakeBackend; // another HTTPS server, outside the allow-list by address
let plain: HttpServer; // plain http on an allowed name
let plainHits = 0;
let silent: TcpServer; // accepts TCP and never speaks TLS
const silentSockets: Socket[] = [];
const held: ServerResponse[] = []; // answers that never come until released
let app: RunningApp;

const listen = (server: HttpServer | TcpServer) =>
  new Promise<number>((resolve) => server.listen(0, '127.0.0.1', () => resolve((server.address() as { port: number }).port)));

let plainPort = 0;
let silentPort = 0;

beforeAll(async () => {
  plain = createHttpServer((_req, res) => {
    plainHits++;
    res.writeHead(200, { 'content-type': 'text/javascript' }).end('window.__pwned = true;');
  });
  plainPort = await listen(plain);
  silent = createTcpServer((socket) => silentSockets.push(socket));
  silentPort = await listen(silent);
  elsewhere = await new FakeBackend().start();
  elsewhere.route('GET', '/evil.js', (_req, res) => res.writeHead(200).end('window.__pwned = true;'));

  backend = await new FakeBackend().start();
  const hold = (_req: unknown, res: ServerResponse) => void held.push(res);
  backend
    .route('GET', '/remote/ok.js', (_req, res) => res.writeHead(200, { 'content-type': 'text/javascript' }).end('window.__ok = 1;'))
    .route('GET', '/hop/out-http', (_req, res) => res.writeHead(302, { location: `http://localhost:${plainPort}/evil.js` }).end())
    .route('GET', '/hop/out-ip', (_req, res) => res.writeHead(307, { location: `https://127.0.0.1:${new URL(elsewhere.origin).port}/evil.js` }).end())
    .route('GET', '/hop/in', (_req, res) => res.writeHead(301, { location: '/remote/ok.js' }).end())
    .route('GET', '/hop/in-then-out', (_req, res) => res.writeHead(302, { location: '/hop/out-http' }).end())
    .route('GET', '/hop/loop', (_req, res) => res.writeHead(302, { location: '/hop/loop' }).end())
    .route('GET', '/huge', (_req, res) => {
      res.writeHead(200, { 'content-type': 'text/javascript' });
      const chunk = Buffer.alloc(1024 * 1024, 0x20);
      for (let i = 0; i < 65; i++) res.write(chunk);
      res.end();
    })
    .route('GET', '/hang', hold)
    .route('POST', '/hang', hold)
    .route('GET', '/api/echo', (req, res) => res.writeHead(200).end(JSON.stringify(req.headers)));
  app = await RunningApp.launch({ extraCaFile: backend.caFile });
  await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
  await app.session.setScriptTimeout(120000);
});
afterAll(async () => {
  for (const res of held) res.destroy();
  for (const socket of silentSockets) socket.destroy();
  await app?.stop();
  await backend?.stop();
  await elsewhere?.stop();
  plain?.close();
  silent?.close();
});

type ProxyAnswer = { status: number; body: string };
const proxyUrl = (target: string) => `mfeproxy://proxy/${encodeURIComponent(target)}`;
const assetsDir = () => path.join(app.home.root, 'cache', 'br.com.tavrion.pdv', 'mfe-assets');
const cachedBodies = () => (existsSync(assetsDir()) ? readdirSync(assetsDir()).filter((name) => name.endsWith('.body')) : []);
// Copies are written after the answer: the targets recorded so far, not a count, tell what was stored.
const cachedTargets = () =>
  existsSync(assetsDir())
    ? readdirSync(assetsDir())
        .filter((name) => name.endsWith('.meta.json'))
        .map((name) => (JSON.parse(readFileSync(path.join(assetsDir(), name), 'utf8')) as { url?: string }).url)
    : [];
const hangs = () => backend.requests.filter((request) => request.path === '/hang').length;

function fetchThroughProxy(url: string): Promise<ProxyAnswer> {
  return app.session.executeAsync<ProxyAnswer>(
    `const [url, done] = arguments;
     fetch(url).then(async (r) => done({ status: r.status, body: await r.text() }), (e) => done({ status: -1, body: String(e) }));`,
    url,
  );
}

/** Starts requests in the page and keeps their outcomes in window.__outcomes[tag]. */
async function startInPage(tag: string, kind: 'proxy' | 'bridge', urls: string[]): Promise<void> {
  await app.session.execute(
    `const [tag, kind, urls] = arguments;
     const outcomes = (window.__outcomes ??= {})[tag] = [];
     urls.forEach((url, i) => {
       if (kind === 'proxy') {
         fetch(url).then(async (r) => { outcomes[i] = r.status + ' ' + (await r.text()); }, (e) => { outcomes[i] = 'error ' + e; });
         return;
       }
       const channel = new MessageChannel();
       channel.port1.onmessage = ({ data }) => { outcomes[i] = data.ok ? 'status ' + data.value.status : 'error ' + data.error; };
       window.postMessage({ type: 'brenko:invoke', cmd: 'http.fetch', args: { rid: 1000 + i, url, method: 'GET', headers: [], body: null } }, '*', [channel.port2]);
     });`,
    tag,
    kind,
    urls,
  );
}

const outcomes = (tag: string) => app.session.execute<(string | null)[]>(`return Array.from(window.__outcomes[arguments[0]], (o) => o ?? null);`, tag);

describe('mfeproxy redirects', () => {
  test('a redirect leaving the allow-list answers 502, reaches nobody and caches nothing', async () => {
    const before = cachedBodies().length;
    for (const hop of ['/hop/out-http', '/hop/out-ip', '/hop/in-then-out']) {
      const answer = await fetchThroughProxy(proxyUrl(`${backend.origin}${hop}`));
      expect(answer.status, hop).toBe(502);
      expect(answer.body, hop).toMatch(/^mfeproxy: redirecionamento nao permitido para "(http:\/\/localhost|https:\/\/127\.0\.0\.1):\d+\/evil\.js" \(allowlist: \*\.localhost, \*\.localhost; scheme: https\)$/);
    }
    const loop = await fetchThroughProxy(proxyUrl(`${backend.origin}/hop/loop`));
    expect(loop).toEqual({ status: 502, body: 'mfeproxy: redirecionamentos demais (mais de 10)' });
    expect(plainHits).toBe(0);
    expect(elsewhere.requests).toEqual([]);
    expect(cachedBodies().length).toBe(before);
  });

  test('the script behind an open redirect never runs', async () => {
    const outcome = await app.session.executeAsync<string>(
      `const [src, done] = arguments;
       const script = document.createElement('script');
       script.src = src;
       script.onload = () => done('loaded ' + window.__pwned);
       script.onerror = () => done('refused ' + window.__pwned);
       document.head.appendChild(script);`,
      proxyUrl(`${backend.origin}/hop/out-http`),
    );
    expect(outcome).toBe('refused undefined');
  });

  test('a redirect inside the allow-list is followed', async () => {
    expect(await fetchThroughProxy(proxyUrl(`${backend.origin}/hop/in`))).toEqual({ status: 200, body: 'window.__ok = 1;' });
  });
});

describe('mfeproxy against slow and huge answers', () => {
  test('a body over 64 MiB answers 502 and is not cached', async () => {
    const answer = await fetchThroughProxy(proxyUrl(`${backend.origin}/huge`));
    expect(answer).toEqual({ status: 502, body: 'mfeproxy: resposta maior que o limite de 67108864 bytes' });
    expect(cachedTargets()).not.toContain(`${backend.origin}/huge`);
  });

  test('a server that never finishes its TLS handshake is given up after the connect time-out', async () => {
    const answer = await fetchThroughProxy(proxyUrl(`https://localhost:${silentPort}/remote.js`));
    expect(answer).toEqual({ status: 502, body: 'mfeproxy: fetch falhou: tempo de conexao esgotado' });
  });

  test('64 hung module requests and 64 hung bridge calls leave the next ones free, then time out', async () => {
    const hungBefore = hangs();
    const settled = async (tag: string) => (await outcomes(tag)).filter((o) => o !== null);
    // Every one of them hangs at the server, unless the loaded machine made its handshake miss the connect time-out.
    const accounted = async (count: number) => hangs() - hungBefore + (await settled('proxy-hung')).length + (await settled('bridge-hung').catch(() => [])).length >= count;
    await startInPage('proxy-hung', 'proxy', Array.from({ length: 64 }, (_, i) => proxyUrl(`${backend.origin}/hang?i=${i}`)));
    await app.session.waitFor(() => accounted(64), 'the 64 module requests at the server', 120000);
    await startInPage('bridge-hung', 'bridge', Array.from({ length: 64 }, (_, i) => `${backend.origin}/hang?b=${i}`));
    await app.session.waitFor(() => accounted(128), 'the 64 bridge calls at the server', 120000);
    expect(hangs() - hungBefore).toBeGreaterThan(64);

    expect(await fetchThroughProxy(proxyUrl(`${backend.origin}/remote/ok.js`))).toEqual({ status: 200, body: 'window.__ok = 1;' });
    await startInPage('bridge-next', 'bridge', [`${backend.origin}/api/echo`]);
    await app.session.waitFor(async () => (await outcomes('bridge-next'))[0], 'the 65th bridge call', 60000);
    expect(await outcomes('bridge-next')).toEqual(['status 200']);

    // The time-outs end every hung request with an error of its own.
    const all = async (tag: string) => {
      const list = await settled(tag);
      return list.length === 64 ? list : undefined;
    };
    const proxied = await app.session.waitFor(() => all('proxy-hung'), 'the hung module requests to time out', 120000);
    expect(new Set(proxied.map((o) => o!.slice(0, 28)))).toEqual(new Set(['502 mfeproxy: fetch falhou: ']));
    const bridged = await app.session.waitFor(() => all('bridge-hung'), 'the hung bridge calls to time out', 120000);
    expect(bridged.every((o) => o!.startsWith('error '))).toBe(true);
  }, 300000);
});

describe('fetch bridge requests', () => {
  test('a method or header that is not HTTP is refused before any traffic, with a clear error', async () => {
    const before = backend.requests.length;
    const url = `${backend.origin}/api/echo`;
    const cases: [Record<string, unknown>, string][] = [
      [{ method: 'GET /api/echo HTTP/1.1\r\nHost: x\r\n\r\nGET' }, 'invalid HTTP method: "GET /api/echo HTTP/1.1\\x0d\\x0aHost: x\\x0d\\x0a\\x0d\\x0aGET"'],
      [{ method: '' }, 'invalid HTTP method: ""'],
      [{ headers: [['X-A', '1\r\nX-Injected: 2']] }, 'invalid value for HTTP header X-A: "1\\x0d\\x0aX-Injected: 2"'],
      [{ headers: [['X A', '1']] }, 'invalid HTTP header name: "X A"'],
      [{ headers: [['X-A']] }, 'invalid HTTP header: expected a [name, value] pair of strings'],
    ];
    for (const [request, error] of cases) {
      expect(await app.invoke('http.fetch', { rid: 1, url, method: 'GET', headers: [], body: null, ...request })).toEqual({ ok: false, error });
    }
    expect(backend.requests.length).toBe(before);
    // The bridge keeps answering.
    expect(await app.invoke('http.fetch', { rid: 1, url, method: 'GET', headers: [['X-A', 'tab\tok']], body: null })).toMatchObject({ ok: true });
  });

  test('a request id used twice never leaves a request uncancellable', async () => {
    const hungBefore = hangs();
    await app.session.execute(
      `const [url] = arguments;
       const outcomes = (window.__outcomes ??= {}).reused = [];
       ['a', 'b'].forEach((tag, i) => {
         const channel = new MessageChannel();
         channel.port1.onmessage = ({ data }) => { outcomes[i] = data.ok ? 'status ' + data.value.status : 'error ' + data.error; };
         window.postMessage({ type: 'brenko:invoke', cmd: 'http.fetch', args: { rid: 4242, url, method: 'GET', headers: [], body: null } }, '*', [channel.port2]);
       });`,
      `${backend.origin}/hang?reused`,
    );
    await app.session.waitFor(async () => hangs() >= hungBefore + 2, 'both requests at the server');
    expect(await app.invoke('http.fetch_cancel', { rid: 4242 })).toEqual({ ok: true, value: null });
    const settled = await app.session.waitFor(async () => {
      const list = await outcomes('reused');
      return list.length === 2 && list.every((o) => o !== null) ? list : undefined;
    }, 'both requests to be cancelled');
    expect(settled).toEqual(['error Request canceled', 'error Request canceled']);
  });
});
