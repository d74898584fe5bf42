import { afterEach, describe, expect, test } from 'vitest';

import { AppHome, RunningApp, VALID_DISTRIBUTION } from '../support/app';

let app: RunningApp | undefined;
afterEach(async () => {
  await app?.stop();
  app?.home.remove();
  app = undefined;
});

async function launchWith(distribution: string): Promise<RunningApp> {
  app = await RunningApp.launch({ home: new AppHome(distribution) });
  return app;
}

/** The text of #root once it holds `needle`. */
function rootTextWith(running: RunningApp, needle: string): Promise<string> {
  return running.session.waitFor(
    () =>
      running.session.execute<string | false>(
        `const text = document.getElementById('root')?.textContent ?? '';
         return text.includes(arguments[0]) ? text : false;`,
        needle,
      ),
    `"${needle}" in the page`,
  );
}

describe('web layer start-up', () => {
  test('a valid distribution mounts the shell tree and mirrors the console', async () => {
    const running = await launchWith(VALID_DISTRIBUTION);
    const productName = (JSON.parse(VALID_DISTRIBUTION) as { productName: string }).productName;
    expect(await rootTextWith(running, productName)).toBe(productName);
    expect(running.stdout).toContain('[webview:log] [shell-desktop] bootstrap(): montando React...');
  });

  test('a distribution with an empty distId stops at the failure screen naming the field', async () => {
    const broken = { ...(JSON.parse(VALID_DISTRIBUTION) as Record<string, unknown>), distId: '' };
    const running = await launchWith(JSON.stringify(broken));
    const text = await rootTextWith(running, 'Falha ao carregar distribution.json');
    expect(text).toContain('distribution.json inválido: campo "distId" obrigatório');
  });

  test('a distribution that is not JSON names the parse failure', async () => {
    const running = await launchWith('isto não é json');
    const text = await rootTextWith(running, 'Falha ao carregar distribution.json');
    expect(text).toContain('distribution.json inválido: não é JSON (');
  });
});
