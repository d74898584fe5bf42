// A module with a copy on disk, asked for while the back end is silent: how
// long until the page has it, from the real app's page. Three kinds of
// silence at the same origin, each measured BENCH_ROUNDS times (default 3):
// - the server answers the TLS handshake, then never the request (a reused connection);
// - the server accepts TCP connections and never says a word;
// - packets are dropped: the SYN goes unanswered (a listener whose queue is full).
// Prints figures and keeps them in build/bench-results/silent-network.json;
// asserts nothing about speed.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { createServer, type Server, type Socket } from 'node:net';
import path from 'node:path';

import { afterAll, beforeAll, test } from 'vitest';

import { APP_TITLE, RunningApp } from '@brenko/e2e/support/app';
import { FakeBackend } from '@brenko/e2e/support/fakeBackend';
import { printRatio } from './ratio';
import { fixed, loadAverage, median, report, rounds } from './pageBench';

const GOAL_SECONDS = 5;
const MODULE = '/mfe/static/js/remote.chunk.js';
const BODY = `// remote module\n${'export const value = 1;\n'.repeat(4000)}`;

let backend: FakeBackend;
let app: RunningApp;
let silent: Server | undefined;
let dropping: ChildProcess | undefined;
const sockets: Socket[] = [];

beforeAll(async () => {
  backend = await new FakeBackend().start();
  backend.route('GET', MODULE, (_req, res) => res.writeHead(200, { 'content-type': 'text/javascript' }).end(BODY));
  app = await RunningApp.launch({ extraCaFile: backend.caFile });
  await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
  await app.session.setScriptTimeout(120000);
});
afterAll(async () => {
  for (const socket of sockets) socket.destroy();
  silent?.close();
  dropping?.kill();
  await app?.stop();
  await backend?.stop();
});

// The page cannot read X-Mfe-Proxy-Cache; with the back end silent, a whole body can only be the copy.
type Timed = { status: number; ms: number; bytes: number; error?: string };

const TIMED_FETCH = `
const [url, done] = arguments;
const started = performance.now();
fetch(url).then(async (r) => {
  const body = await r.arrayBuffer();
  done({ status: r.status, ms: performance.now() - started, bytes: body.byteLength });
}, (e) => done({ status: -1, ms: performance.now() - started, bytes: 0, error: String(e) }));`;

const assetsDir = () => path.join(app.home.root, 'cache', 'br.com.tavrion.pdv', 'mfe-assets');

async function measure(url: string, n: number): Promise<Timed[]> {
  const runs: Timed[] = [];
  for (let i = 0; i < n; i++) runs.push(await app.session.executeAsync<Timed>(TIMED_FETCH, url));
  return runs;
}

function summary(runs: Timed[]) {
  const seconds = median(runs.map((run) => run.ms)) / 1000;
  return {
    medianSeconds: fixed(seconds, 2),
    runs: runs.map((run) => ({ ...run, ms: fixed(run.ms, 1) })),
    fromDisk: runs.filter((run) => run.status === 200 && run.bytes === BODY.length).length,
  };
}

// Accepts every connection and never writes a byte.
async function listenSilently(port: number): Promise<Server> {
  const server = createServer((socket) => void sockets.push(socket));
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve());
  });
  return server;
}

// A listener that never accepts, its one-place queue already taken: the
// kernel drops every further SYN, as a network that loses packets would.
async function dropSyns(port: number): Promise<ChildProcess> {
  const script = `
import socket, sys, time
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", ${port}))
s.listen(0)
held = [socket.create_connection(("127.0.0.1", ${port}))]
print("ready", flush=True)
time.sleep(3600)
`;
  const child = spawn('python3', ['-c', script], { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise<void>((resolve, reject) => {
    child.once('error', reject);
    child.stdout!.on('data', (chunk: Buffer) => chunk.toString().includes('ready') && resolve());
  });
  return child;
}

test('a module with a disk copy while the back end is silent', async () => {
  const n = rounds(3);
  const port = Number(new URL(backend.origin).port);
  const url = `mfeproxy://proxy/${encodeURIComponent(backend.origin + MODULE)}`;
  const load = [loadAverage()];

  const first = await app.session.executeAsync<Timed>(TIMED_FETCH, url);
  if (first.status !== 200) throw new Error(`the module did not load: ${JSON.stringify(first)}`);
  // The copy is written after the answer.
  await app.session.waitFor(
    async () => existsSync(assetsDir()) && readdirSync(assetsDir()).some((name) => name.endsWith('.body')),
    'the disk copy',
    60000,
  );

  backend.route('GET', MODULE, () => undefined);
  const hangsAfterHandshake = await measure(url, n);
  load.push(loadAverage());

  await backend.stop();
  silent = await listenSilently(port);
  const acceptsNeverAnswers = await measure(url, n);
  load.push(loadAverage());
  for (const socket of sockets.splice(0)) socket.destroy();
  await new Promise<void>((resolve) => silent!.close(() => resolve()));
  silent = undefined;

  dropping = await dropSyns(port);
  const dropsPackets = await measure(url, n);
  load.push(loadAverage());

  const figures = {
    hangsAfterHandshake: summary(hangsAfterHandshake),
    acceptsNeverAnswers: summary(acceptsNeverAnswers),
    dropsPackets: summary(dropsPackets),
  };
  report('silent-network', { rounds: n, loadPerScenario: load, goalSeconds: GOAL_SECONDS, ...figures });
  for (const [name, figure] of Object.entries(figures)) {
    printRatio(`silent-network/${name}-seconds`, figure.medianSeconds, GOAL_SECONDS);
  }
});
