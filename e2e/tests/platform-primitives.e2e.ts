import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { afterAll, afterEach, beforeAll, describe, expect, test } from 'vitest';

import { AppHome, RunningApp } from '../support/app';

type Rect = { top: number; left: number; right: number; bottom: number; width: number; height: number };
type Picked = { filename: string; contentType: string; dataBase64: string; size: number };

let app: RunningApp | undefined;
let files: string;
const leftHomes: string[] = [];

beforeAll(() => {
  files = mkdtempSync(path.join(tmpdir(), 'brenko-picks-'));
});
afterAll(() => {
  for (const dir of [files, ...leftHomes]) {
    try {
      rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    } catch {
      // A web process that outlives its driver may still be writing its shader cache there.
    }
  }
});
afterEach(async () => {
  const running = app;
  app = undefined;
  if (!running) return;
  await running.stop();
  leftHomes.push(running.home.root);
});

/** Opens the development-only check screen in the real shell tree, recording any policy refusal first. */
async function openCheckScreen(): Promise<RunningApp> {
  app = await RunningApp.launch({ home: new AppHome() });
  const running = app;
  await running.session.waitFor(
    () => running.session.execute<boolean>(`return (document.getElementById('root')?.childElementCount ?? 0) > 0;`),
    'the shell tree',
  );
  await running.session.execute(`
    window.__policyRefusals = [];
    document.addEventListener('securitypolicyviolation', (e) => window.__policyRefusals.push(e.violatedDirective + ' ' + e.blockedURI));
    location.hash = 'primitives-check';`);
  await running.session.waitFor(
    () => running.session.execute<boolean>(`return !!document.querySelector('[data-testid="primitives-check-drawer"]');`),
    'the primitives check screen',
  );
  return running;
}

const MEASURE = `
  const box = (el) => { const r = el.getBoundingClientRect(); return { top: r.top, left: r.left, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
  return {
    main: box(document.querySelector('[data-layout-section="main"]')),
    drawer: box(document.querySelector('[data-overlay-layer="drawer"]')),
    backdrop: box(document.querySelector('[data-overlay-layer="backdrop"]')),
    backdropColour: getComputedStyle(document.querySelector('[data-overlay-layer="backdrop"]')).backgroundColor,
    viewport: { width: innerWidth, height: innerHeight },
  };`;

type Measured = { main: Rect; drawer: Rect; backdrop: Rect; backdropColour: string; viewport: { width: number; height: number } };

function expectDrawerOverMain({ main, drawer, backdrop }: Measured) {
  expect(main.width).toBeGreaterThan(0);
  expect(main.left).toBeCloseTo(240, 0);
  expect(main.top).toBeCloseTo(64, 0);
  expect(backdrop).toEqual(main);
  expect(drawer.top).toBeCloseTo(main.top, 0);
  expect(drawer.bottom).toBeCloseTo(main.bottom, 0);
  expect(drawer.right).toBeCloseTo(main.right, 0);
  expect(drawer.width).toBeCloseTo(Math.max(320, main.width / 2), 0);
}

describe('platform primitives in the real window', () => {
  test('an Overlay anchored to the main region lies over it, follows it when the window resizes, and nothing is refused by the page policy', async () => {
    const running = await openCheckScreen();
    const first = await running.session.execute<Measured>(MEASURE);
    expectDrawerOverMain(first);
    expect(first.backdropColour).toBe('rgba(15, 17, 21, 0.18)');

    await running.session.setWindowRect({ width: first.viewport.width - 300, height: first.viewport.height });
    const resized = await running.session.waitFor(async () => {
      const next = await running.session.execute<Measured>(MEASURE);
      const followed = next.main.width !== first.main.width && JSON.stringify(next.backdrop) === JSON.stringify(next.main);
      return followed ? next : undefined;
    }, 'the overlay to follow the resized main region');
    expectDrawerOverMain(resized);

    // A click on the backdrop dismisses the drawer.
    await running.session.execute(`document.querySelector('[data-overlay-layer="backdrop"]').click();`);
    await running.session.waitFor(
      () => running.session.execute<boolean>(`return !document.querySelector('[data-overlay-layer]');`),
      'the drawer to close',
    );
    expect(await running.session.execute<string[]>(`return window.__policyRefusals;`)).toEqual([]);
    expect(running.stdout).not.toMatch(/\[webview:(error|window-error|unhandledrejection)\]/);
  });

  test('a file chosen with FilePicker arrives as base64 with its type and size, also when the same file is chosen twice', async () => {
    const running = await openCheckScreen();
    const text = Buffer.from('Recibo nº 42 — PDV\n', 'utf8');
    const receipt = path.join(files, 'recibo.txt');
    writeFileSync(receipt, text);
    const raw = Buffer.from([0, 1, 2, 253, 254, 255]);
    const blob = path.join(files, 'dados.pdvraw');
    writeFileSync(blob, raw);

    const picks = (count: number) =>
      running.session.waitFor(async () => {
        const list = await running.session.execute<Picked[]>(
          `return [...document.querySelectorAll('[data-testid="primitives-check-pick"]')].map((el) => JSON.parse(el.dataset.pick));`,
        );
        return list.length >= count ? list : undefined;
      }, `${count} picked file(s)`);

    await running.session.sendKeys(await running.session.findElement('[data-testid="primitives-check"] input[type="file"]'), receipt);
    expect((await picks(1))[0]).toEqual({ filename: 'recibo.txt', contentType: 'text/plain', dataBase64: text.toString('base64'), size: text.length });

    await running.session.sendKeys(await running.session.findElement('[data-testid="primitives-check"] input[type="file"]'), receipt);
    expect((await picks(2))[1]).toEqual((await picks(1))[0]);

    await running.session.sendKeys(await running.session.findElement('[data-testid="primitives-check"] input[type="file"]'), blob);
    expect((await picks(3))[2]).toEqual({
      filename: 'dados.pdvraw',
      contentType: 'application/octet-stream',
      dataBase64: raw.toString('base64'),
      size: raw.length,
    });
  });
});
