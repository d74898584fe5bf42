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
    await rootTextWith(running, `Parear ${productName}`);
    expect(running.stdout).toContain('[webview:log] [shell-desktop] bootstrap(): montando React...');
    expect(running.stdout).not.toMatch(/\[webview:(error|window-error|unhandledrejection)\]/);
  });

  // The nine shared libraries of every remote, plus the desktop API so that the page has one bridge.
  test('the shell provides its singletons in the share scope "default"', async () => {
    const running = await launchWith(VALID_DISTRIBUTION);
    await rootTextWith(running, 'Brenko PDV');
    const shared = await running.session.execute<Record<string, string[]>>(
      `const instance = (window.__FEDERATION__?.__INSTANCES__ ?? []).find((i) => i.name === 'shell');
       const scope = instance?.shareScopeMap?.default ?? {};
       return Object.fromEntries(Object.entries(scope).map(([name, versions]) => [name, Object.keys(versions)]));`,
    );
    expect(shared).toEqual({
      react: ['19.2.5'],
      'react-dom': ['19.2.5'],
      'react/jsx-runtime': ['19.2.5'],
      'react-router': ['7.14.2'],
      'react-router-dom': ['7.14.2'],
      '@mfe/interface': ['0.0.1'],
      '@mfe/functional-runtime': ['0.0.1'],
      '@mfe/functional-form': ['0.0.1'],
      '@mfe/shell-messages': ['0.0.1'],
      '@mfe/storefront-telemetry': ['0.0.1'],
      '@mfe/desktop': ['0.0.1'],
    });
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
