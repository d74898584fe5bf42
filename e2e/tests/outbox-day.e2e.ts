import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { DemoBackend } from '../../demo/backend/server.mjs';
import { BAKERY_PRICES } from '../../demo/backend/documents/catalog.mjs';
import { appPid, type AppHome, type RunningApp } from '../support/app';
import { click, present, screenshot, waitForSelector } from '../support/page';
import { AppPool, BRUNO, fatalText, openTill, SLOW, startOnPairingPort, submitLogin, waitForBoot, waitForPrefetch } from '../support/pairedShell';
import { testCa } from '../support/testCa';
import { openShift, payByMouse } from '../support/till';

// A day at the till: sales through outages, 500s and hangs of the sales
// service, and the app killed at random moments (while a sale is being
// recorded, while sales are being delivered) and started again. At the end the
// back end holds every sale the operator saw completed, once, and the outbox
// is empty.
const SALES = 200;
const SKUS = Object.keys(BAKERY_PRICES);

/** A small seeded generator, so that a failing day can be replayed with its seed. */
function seeded(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

type Condition = 'up' | 'down' | '500' | 'hang';
/** What the sales service does while sale `index` is made; kills come on top. */
function conditionAt(index: number): Condition {
  if (index < 25) return 'up';
  if (index < 65) return 'down';
  if (index < 85) return '500';
  if (index < 92) return 'hang';
  if (index < 100) return 'up';
  if (index < 140) return 'down';
  if (index < 170) return 'up';
  if (index < 185) return '500';
  return 'up';
}
/** Sales after which the app is killed: `enqueue` right after "Finalizar venda"; `delivery` once a sale reaches the back end. */
const KILLS: Record<number, 'enqueue' | 'delivery' | 'idle'> = { 12: 'enqueue', 40: 'idle', 70: 'enqueue', 95: 'delivery', 120: 'enqueue', 142: 'delivery', 178: 'enqueue', 192: 'idle' };

let stateDir: string;
let backend: DemoBackend;
const pool = new AppPool(() => backend);

beforeAll(async () => {
  stateDir = mkdtempSync(path.join(tmpdir(), 'outbox-day-'));
  backend = await startOnPairingPort(new DemoBackend({ tls: testCa(), stateDir }));
  // The day's sales are totalled from the price list: no promotion may apply to a random cart.
  backend.service.promotions.setRules([]);
}, 90000);
afterAll(async () => {
  await pool.stopAll();
  await backend?.stop();
  pool.removeHomes();
  rmSync(stateDir, { recursive: true, force: true });
});

async function kill(app: RunningApp): Promise<void> {
  process.kill(appPid(app), 'SIGKILL');
  await pool.stop(app).catch(() => undefined);
}

const salesPosts = () => backend.requests.filter((request) => request.method === 'POST' && request.path.endsWith('/api/sales')).length;

async function setCondition(condition: Condition, current: Condition): Promise<void> {
  if (condition === current) return;
  if (current === 'down') await startOnPairingPort(backend);
  backend.service.sales.failWith(condition === '500' ? 500 : condition === 'hang' ? 'hang' : null);
  if (condition === 'down') await backend.stop();
}

async function openRestoredTill(app: RunningApp): Promise<void> {
  await waitForSelector(app, '[data-testid="paired-app"][data-operator="authenticated"]', 'the operator restored');
  await openTill(app);
  await openShift(app);
}

const lastReference = (app: RunningApp) =>
  app.session.execute<string | null>(`return document.querySelector('[data-testid="caixa-sale-done"]')?.getAttribute('data-reference') ?? null;`);

describe('a day of sales through the outbox', () => {
  test(
    'every sale the operator saw completed reaches the back end exactly once, through outages, 500s, hangs and kills',
    async () => {
      const seed = Number(process.env.OUTBOX_DAY_SEED ?? Date.now() % 1_000_000);
      const random = seeded(seed);
      console.info(`[outbox-day] semente ${seed}`);
      const home: AppHome = pool.home();

      let app = await pool.launch(home, [backend.issueDeepLink({ withPairCode: false })]);
      await waitForBoot(app);
      await submitLogin(app, BRUNO);
      // The first outage must find the modules and screens on disk.
      await waitForPrefetch(app);
      await openRestoredTill(app);

      const completed = new Map<string, number>();
      const failed: string[] = [];
      let unconfirmed = 0;
      let kills = 0;
      let condition: Condition = 'up';
      let shotOffline = false;

      for (let index = 0; index < SALES; index += 1) {
        const next = conditionAt(index);
        await setCondition(next, condition);
        condition = next;
        if (index % 25 === 0) {
          console.info(`[outbox-day] venda ${index}: central ${condition}; concluídas ${completed.size}, na central ${backend.service.sales.sales.length}, mortes ${kills}`);
        }

        const before = await lastReference(app);
        let totalCents = 0;
        for (let pick = 1 + Math.floor(random() * 3); pick > 0; pick -= 1) {
          const sku = SKUS[Math.floor(random() * SKUS.length)]!;
          totalCents += BAKERY_PRICES[sku]!.priceCents;
          await click(app, `caixa-product-${sku}`);
        }
        await payByMouse(app);

        const kill_ = KILLS[index];
        if (kill_ === 'enqueue') {
          // The operator never saw this sale completed: it may or may not exist, but never twice.
          await kill(app);
          kills += 1;
          unconfirmed += 1;
        } else {
          const outcome = await app.session.waitFor(
            async () =>
              (await app.session.execute<string | null>(`
                const done = document.querySelector('[data-testid="caixa-sale-done"]');
                if (done && done.getAttribute('data-reference') !== arguments[0]) return 'done:' + done.getAttribute('data-reference');
                const failed = document.querySelector('[data-testid="caixa-sale-failed"]');
                return failed ? 'failed:' + failed.textContent : null;`, before)) ?? undefined,
            `sale ${index} completed`,
            SLOW,
          );
          if (outcome.startsWith('done:')) completed.set(outcome.slice(5), totalCents);
          else failed.push(outcome.slice(7));

          if (!shotOffline && condition === 'down' && completed.size > 30) {
            await app.session.waitFor(() => present(app, '[data-testid="caixa-pending"]'), 'the pending count', SLOW);
            // The window is smaller than the till: bring the receipt's end (reference, pending count) into view.
            await app.session.execute(`document.querySelector('[data-testid="caixa-pending"]').scrollIntoView({ block: 'end' });`);
            await screenshot(app, 'outbox-till-offline-sale');
            shotOffline = true;
          }
          if (kill_ === 'delivery') {
            const posts = salesPosts();
            await app.session.waitFor(async () => (salesPosts() > posts ? true : undefined), 'a delivery reaching the back end', SLOW * 2);
            await kill(app);
            kills += 1;
          } else if (kill_ === 'idle') {
            await new Promise((resolve) => setTimeout(resolve, Math.floor(random() * 1500)));
            await kill(app);
            kills += 1;
          }
        }
        if (kill_ !== undefined) {
          app = await pool.launch(home);
          await waitForBoot(app);
          expect(await fatalText(app)).toBeNull();
          await openRestoredTill(app);
        }
      }

      // The service is back for good: support looks, and the queue empties on its own, nobody pressing "Reenviar fila".
      await setCondition('up', condition);
      await app.session.execute(`window.dispatchEvent(new KeyboardEvent('keydown', { key: 'D', ctrlKey: true, shiftKey: true, bubbles: true }));`);
      await app.session.waitFor(
        () => app.session.execute<boolean>(`return document.querySelector('[data-testid="diagnostics-screen"]')?.getAttribute('data-state') === 'ready';`),
        'the diagnostics screen',
        SLOW,
      );
      const diagnostics = await app.session.execute<string>(`return document.querySelector('[data-section="Fila de envio"]').textContent;`);
      expect(diagnostics).toContain('Aguardando envio');
      expect(diagnostics).not.toContain('op-bruno');
      await app.session.execute(`document.querySelector('[data-section="Fila de envio"]').scrollIntoView();`);
      await screenshot(app, 'outbox-diagnostics');
      await app.session.waitFor(
        () => app.session.execute<boolean>(`const s = document.querySelector('[data-testid="outbox-status"]'); return !!s && s.dataset.pending === '0' && s.dataset.parked === '0';`),
        'the outbox empty',
        SLOW * 6,
      );

      const sales = backend.service.sales.sales;
      const byReference = new Map<string, number>();
      for (const sale of sales) byReference.set(sale.reference ?? '?', (byReference.get(sale.reference ?? '?') ?? 0) + 1);
      const keys = new Set(sales.map((sale) => sale.idempotencyKey));
      const { replays, conflicts } = backend.service.sales.duplicates();
      console.info(
        `[outbox-day] vendas feitas=${SALES} concluídas na tela=${completed.size} sem confirmação (morte no registro)=${unconfirmed} ` +
          `falhas vistas=${failed.length} entregues=${sales.length} duplicatas recusadas pela central=${replays} conflitos=${conflicts} ` +
          `mortes=${kills} requisições de venda=${salesPosts()}`,
      );

      expect(failed).toEqual([]);
      expect(conflicts).toBe(0);
      expect(keys.size).toBe(sales.length);
      expect([...byReference.values()].every((count) => count === 1)).toBe(true);
      for (const [reference, totalCents] of completed) {
        expect(byReference.get(reference), reference).toBe(1);
        expect(sales.find((sale) => sale.reference === reference)?.totalCents, reference).toBe(totalCents);
      }
      const extra = sales.filter((sale) => !completed.has(sale.reference ?? ''));
      expect(extra.length).toBeLessThanOrEqual(unconfirmed);
      expect(sales.length).toBe(completed.size + extra.length);
      expect(sales.every((sale) => sale.operatorId === 'op-bruno')).toBe(true);
      expect(kills).toBe(Object.keys(KILLS).length);
    },
    30 * 60_000,
  );
});
