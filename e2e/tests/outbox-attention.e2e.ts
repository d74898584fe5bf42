import { readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { describe, expect, test } from 'vitest';

import type { RunningApp } from '../support/app';
import { BRUNO, openTill as openTillScreen, pairedSuite, SLOW, submitLogin, waitForBoot } from '../support/pairedShell';
import { openShift, sell as sellAtTill } from '../support/till';

// What the operator and support see when the sales service refuses a sale by
// its rules, and when the outbox's own file is found corrupt at start.
const { backend, pool } = pairedSuite();

const js = <T>(app: RunningApp, script: string, ...args: unknown[]) => app.session.execute<T>(script, ...args);
const until = <T>(app: RunningApp, what: string, probe: () => Promise<T | null | undefined | false>, timeoutMs = SLOW) =>
  app.session.waitFor(async () => (await probe()) || undefined, what, timeoutMs);
const statusLine = (app: RunningApp) =>
  js<{ pending: string; parked: string; text: string } | null>(
    app,
    `const s = document.querySelector('[data-testid="outbox-status"]'); return s ? { pending: s.dataset.pending, parked: s.dataset.parked, text: s.textContent } : null;`,
  );

/** A paired terminal with the operator signed in, on the till with its shift open and delivered. */
async function openTill(app: RunningApp, signIn: boolean): Promise<void> {
  await waitForBoot(app);
  if (signIn) await submitLogin(app, BRUNO);
  await until(app, 'the operator signed in', () => js<boolean>(app, `return !!document.querySelector('[data-testid="paired-app"][data-operator="authenticated"]');`));
  await openTillScreen(app);
  await openShift(app);
  // The shift's opening travels the sales stream first: a refusal meant for a sale must not meet it.
  await until(app, 'the shift delivered', async () => (await statusLine(app))?.pending === '0');
}

/** One sale of one coxinha paid in cash; resolves with the local reference the operator is shown. */
const sell = (app: RunningApp) => sellAtTill(app, ['4001']);

async function diagnosticsOutbox(app: RunningApp): Promise<string> {
  await js(app, `window.dispatchEvent(new KeyboardEvent('keydown', { key: 'D', ctrlKey: true, shiftKey: true, bubbles: true }));`);
  await until(app, 'the diagnostics screen', () =>
    js<boolean>(app, `return document.querySelector('[data-testid="diagnostics-screen"]')?.getAttribute('data-state') === 'ready';`),
  );
  return js<string>(app, `return document.querySelector('[data-section="Fila de envio"]').textContent;`);
}

/** Every file named `name` under `root`. */
function findFiles(root: string, name: string): string[] {
  const found: string[] = [];
  for (const entry of readdirSync(root)) {
    const full = path.join(root, entry);
    if (statSync(full).isDirectory()) found.push(...findFiles(full, name));
    else if (entry === name) found.push(full);
  }
  return found;
}

describe('the outbox when something is wrong', () => {
  test('a sale the back end refuses is parked with its message and shown as needing attention; the next sale is delivered', async () => {
    const app = await pool.launch(pool.home(), [backend().issueDeepLink({ withPairCode: false })]);
    await openTill(app, true);

    backend().service.sales.failWith(422);
    const refused = await sell(app);
    const parked = await until(app, 'the refusal on the status line', async () => {
      const line = await statusLine(app);
      return line?.parked === '1' ? line : null;
    });
    expect(parked.text).toContain('1 precisa de atenção');

    backend().service.sales.failWith(null);
    const delivered = await sell(app);
    await until(app, 'the next sale delivered', async () => backend().service.sales.sales.some((sale) => sale.reference === delivered));
    await until(app, 'nothing waiting', async () => (await statusLine(app))?.pending === '0');
    expect(await statusLine(app)).toMatchObject({ pending: '0', parked: '1' });

    // Support sees which sale, and the back end's own words; the refused sale is kept, never sent again by itself.
    const section = await diagnosticsOutbox(app);
    expect(section).toContain(refused);
    expect(section).toContain('precisa de atenção');
    expect(section).toContain('HTTP 422: Serviço de vendas indisponível');
    expect(backend().service.sales.sales.map((sale) => sale.reference)).toEqual([delivered]);
  }, 4 * SLOW);

  test('a corrupt outbox file is set aside and named, an empty one started, and the till sells', async () => {
    const home = pool.home();
    const first = await pool.launch(home, [backend().issueDeepLink({ withPairCode: false })]);
    await openTill(first, true);
    await sell(first);
    await until(first, 'the sale delivered', async () => (await statusLine(first))?.pending === '0');
    await pool.stop(first);

    const [database] = findFiles(home.root, 'outbox.db');
    expect(database).toBeDefined();
    // A header that is not SQLite's, then bytes that are no pages at all, and no journal beside it (a journal
    // holding every page would stand in for the file).
    writeFileSync(database!, Buffer.concat([Buffer.from('not a database file at all\0'), Buffer.alloc(8192, 0xa5)]));
    for (const companion of ['-wal', '-shm']) rmSync(`${database!}${companion}`, { force: true });

    const app = await pool.launch(home);
    await openTill(app, false);
    const delivered = await sell(app);
    await until(app, 'a sale delivered from the new file', async () => backend().service.sales.sales.some((sale) => sale.reference === delivered));
    const line = `${app.stdout}\n${app.driver.stderr}`.split('\n').find((text) => text.includes('[outbox] banco da fila de envio ilegível; separado em '));
    expect(line).toMatch(/separado em \S*outbox\.db\S* e iniciado outro vazio/);
    const section = await diagnosticsOutbox(app);
    expect(section).toContain('Arquivo separado');
    expect(section).toContain('banco ilegível');
  }, 5 * SLOW);
});
