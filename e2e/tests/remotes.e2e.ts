import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { afterAll, afterEach, beforeAll, describe, expect, test } from 'vitest';

import { AppHome, RunningApp } from '../support/app';
import { DemoBackend } from '../../demo/backend/server.mjs';
import { fnv1a64, mfeAssetsDir } from '../support/mfeAssets';
import { testCa } from '../support/testCa';

// The sample remotes built by `make remotes`, served by the demo back end and
// mounted by the real shell through mfeproxy on its remotes check screen.
const SLOW = 60000;
const SCREENSHOTS = path.resolve(__dirname, '../../build/artifacts/screenshots');

interface Entry {
  id: string;
  label: string;
  remoteUrl: string;
  remoteName?: string;
  modulePath?: string;
  kind?: string;
  integrity?: string;
}
interface RegistryControls {
  entries(): Entry[];
  addTestRemotes(ids?: string[]): void;
}

let backend: DemoBackend;
const running = new Set<RunningApp>();
const homes: AppHome[] = [];

beforeAll(async () => {
  backend = await new DemoBackend({ tls: testCa() }).start();
}, SLOW);
afterEach(async () => {
  for (const app of running) await app.stop();
  running.clear();
});
afterAll(async () => {
  await backend?.stop();
  for (const home of homes) home.remove();
});

const registry = () => backend.service.registry as unknown as RegistryControls;
// As the paired shell resolves them: relative remote URLs against the back end's origin.
const pick = (...ids: string[]) =>
  registry()
    .entries()
    .filter((entry) => ids.includes(entry.id))
    .map((entry) => (entry.remoteUrl.startsWith('/') ? { ...entry, remoteUrl: `${backend.origin}${entry.remoteUrl}` } : entry));

async function launch(home: AppHome): Promise<RunningApp> {
  const app = await RunningApp.launch({ home, extraCaFile: backend.caFile });
  running.add(app);
  await app.session.waitFor(() => app.session.execute<boolean>(`return (document.getElementById('root')?.childElementCount ?? 0) > 0;`), 'the shell tree', SLOW);
  return app;
}

async function openCheck(app: RunningApp, entries: Entry[]): Promise<void> {
  // Loaded scripts are removed from the page again; record every script element as it is added.
  await app.session.execute(
    `window.__scriptSources = [];
     new MutationObserver((changes) => { for (const change of changes) for (const node of change.addedNodes) if (node.tagName === 'SCRIPT' && node.src) window.__scriptSources.push(node.src); })
       .observe(document.documentElement, { childList: true, subtree: true });
     window.__remotesCheck = { entries: arguments[0] };
     location.hash = 'remotes-check';`,
    entries,
  );
  await app.session.waitFor(() => app.session.execute<boolean>(`return !!document.querySelector('[data-testid="remotes-check"] [data-mfe-slot]');`), 'the remotes check screen', SLOW);
}

const text = (app: RunningApp, selector: string) =>
  app.session.execute<string | null>(`return document.querySelector(arguments[0])?.textContent ?? null;`, selector);

async function waitForText(app: RunningApp, selector: string, what: string): Promise<string> {
  return app.session.waitFor(async () => (await text(app, selector)) ?? undefined, what, SLOW);
}

async function screenshot(app: RunningApp, name: string): Promise<void> {
  mkdirSync(SCREENSHOTS, { recursive: true });
  // The window's snapshot is its last painted frame: let the page paint what it holds now.
  await app.session.executeAsync(`const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done()));`);
  writeFileSync(path.join(SCREENSHOTS, `${name}.png`), await app.session.screenshot());
}

/** Script sources the page added for the till's remote, and how many React copies its share scope holds. */
const PAGE_FACTS = `
  const sources = (window.__scriptSources ?? []).filter((src) => src.includes('caixa'));
  const instances = globalThis.__FEDERATION__?.__INSTANCES__ ?? [];
  const reactVersions = new Set();
  for (const instance of instances) for (const version of Object.keys(instance.shareScopeMap?.default?.react ?? {})) reactVersions.add(version);
  const providers = new Set();
  for (const instance of instances) for (const shared of Object.values(instance.shareScopeMap?.default?.react ?? {})) providers.add(shared.from);
  return { sources, reactVersions: [...reactVersions], providers: [...providers] };`;
type PageFacts = { sources: string[]; reactVersions: string[]; providers: string[] };

const proxied = (url: string) => `mfeproxy://proxy/${encodeURIComponent(url)}`;

/** Status and body of an mfeproxy URL as the page fetches it. */
async function fetchProxied(app: RunningApp, url: string): Promise<{ status: number; body: string } | null> {
  return app.session.executeAsync<{ status: number; body: string } | null>(
    `const done = arguments[arguments.length - 1];
     fetch(arguments[0]).then(async (r) => done({ status: r.status, body: await r.text() }), () => done(null));`,
    proxied(url),
  );
}

const REMOTES_DIST = path.resolve(__dirname, '../../demo/remotes/dist');

describe('remote micro-frontends in the real shell', () => {
  test(
    'the till loads through mfeproxy with its lazy chunk and the shell\'s only React; a restart without the back end loads it from the disk copy',
    async () => {
      const home = new AppHome();
      homes.push(home);
      const till = pick('caixa');
      const app = await launch(home);
      await openCheck(app, till);
      // Without a paired terminal's services the till says its catalogue is out of reach, and still draws its grid.
      await app.session.waitFor(() => app.session.execute<boolean>(`return !!document.querySelector('[data-testid="caixa-products"]');`), 'the till\'s product grid (its lazy chunk)', SLOW);
      expect(await waitForText(app, '[data-testid="caixa-catalog-failed"]', 'the catalogue message')).toBe('Catálogo indisponível: Serviços do caixa não configurados neste terminal');
      const online = await app.session.execute<PageFacts>(PAGE_FACTS);
      const chunk = online.sources.find((src) => src.includes('product-grid'));
      expect(chunk, JSON.stringify(online.sources)).toBeDefined();
      expect(chunk!.startsWith(proxied(`${backend.origin}/mfe/caixa/`))).toBe(true);
      expect(online.reactVersions).toHaveLength(1);
      expect(online.providers).toEqual(['shell']);
      const chunkUrl = decodeURIComponent(chunk!.slice('mfeproxy://proxy/'.length));
      const entryUrl = `${backend.origin}/mfe/caixa/remoteEntry.js`;
      // Both files were kept by the host's disk cache, byte for byte.
      for (const url of [entryUrl, chunkUrl]) {
        const built = readFileSync(path.join(REMOTES_DIST, 'caixa', path.basename(new URL(url).pathname)), 'utf8');
        expect(readFileSync(path.join(mfeAssetsDir(home.root), `${fnv1a64(url)}.body`), 'utf8'), url).toBe(built);
      }
      await screenshot(app, 'remotes-till-online');
      await app.stop();
      running.delete(app);

      const origin = backend.origin;
      await backend.stop();
      try {
        const offline = await launch(home);
        await openCheck(offline, till);
        await offline.session.waitFor(() => offline.session.execute<boolean>(`return !!document.querySelector('[data-testid="caixa-products"]');`), 'the till from the disk copy', SLOW);
        const facts = await offline.session.execute<PageFacts>(PAGE_FACTS);
        expect(facts.sources).toContain(chunk);
        // Nothing listens on the back end's port: only the disk copy can answer.
        expect(await fetchProxied(offline, chunkUrl)).toEqual({ status: 200, body: readFileSync(path.join(REMOTES_DIST, 'caixa', path.basename(new URL(chunkUrl).pathname)), 'utf8') });
        await screenshot(offline, 'remotes-till-offline');
      } finally {
        backend = await new DemoBackend({ tls: testCa() }).start(Number(new URL(origin).port));
      }
    },
    SLOW * 4,
  );

  test(
    'a remote that throws raises one toast and a 404 remote shows its error, while the till beside them keeps working',
    async () => {
      registry().addTestRemotes(['boom', 'missing']);
      const app = await launch(new AppHome());
      await openCheck(app, pick('missing', 'boom', 'caixa'));
      const failure = await waitForText(app, '[data-mfe-slot="missing"] [data-testid="remote-mfe-error"]', 'the 404 remote\'s error');
      expect(failure).toContain('Erro ao carregar Modulo ausente: ');
      expect(failure).toContain('Causa: ');
      expect(failure).not.toContain('Script error.');
      expect(failure).not.toMatch(/\n\s+at /);
      await waitForText(app, '[data-testid="caixa-catalog-failed"]', 'the till beside the failing remotes');
      const toasts = await app.session.waitFor(
        async () => {
          const titles = await app.session.execute<string[]>(`return [...document.querySelectorAll('[data-testid="remotes-check-toast"]')].map((n) => n.textContent);`);
          return titles.some((title) => title.includes('MFE: Modulo com falha')) ? titles : undefined;
        },
        'the failing remote\'s toast',
        SLOW,
      );
      expect(toasts.filter((title) => title.includes('MFE: Modulo com falha'))).toHaveLength(1);
      expect(await text(app, '[data-mfe-slot="boom"]')).toBe('');
      await app.session.waitFor(() => app.session.execute<boolean>(`return !!document.querySelector('[data-mfe-slot="caixa"] [data-testid="caixa-products"]');`), 'the till\'s grid', SLOW);
      await screenshot(app, 'remotes-failures');
    },
    SLOW * 2,
  );

  test(
    'the library registers its slot before the features are drawn; a second URL under one remote name fails with the conflict message',
    async () => {
      registry().addTestRemotes(['caixa-mirror']);
      const app = await launch(new AppHome());
      await openCheck(app, pick('promocoes', 'caixa', 'caixa-mirror'));
      expect(await text(app, '[data-slot-key="promo-banner::default"] [data-testid="promo-banner"]')).toContain('Promoção do dia');
      const conflict = await waitForText(app, '[data-mfe-slot="caixa-mirror"] [data-testid="remote-mfe-error"]', 'the conflict');
      expect(conflict).toContain('registerRemote: conflito de configuracao para o remote "pdv_caixa"');
      await waitForText(app, '[data-mfe-slot="caixa"] [data-testid="caixa-products"]', 'the till');
      expect(app.stdout).toContain("[shell-desktop] library 'promocoes' carregada + slots registrados");
    },
    SLOW * 2,
  );
});

describe('pinned remote entries', () => {
  test(
    'an entry whose integrity matches loads; one whose file does not match is refused by the web view',
    async () => {
      const sri = (folder: string) => `sha384-${createHash('sha384').update(readFileSync(path.join(REMOTES_DIST, folder, 'remoteEntry.js'))).digest('base64')}`;
      const [till] = pick('caixa');
      const [login] = pick('login');
      const app = await launch(new AppHome());
      await openCheck(app, [
        { ...till!, integrity: sri('caixa') },
        { ...login!, integrity: sri('caixa') },
      ]);
      await waitForText(app, '[data-mfe-slot="caixa"] [data-testid="caixa-products"]', 'the pinned till');
      const refused = await waitForText(app, '[data-mfe-slot="login"] [data-testid="remote-mfe-error"]', 'the refused login module');
      expect(refused).toContain('Erro ao carregar Entrar: ');
      expect(await text(app, '[data-testid="login-root"]')).toBeNull();
    },
    SLOW * 2,
  );
});
