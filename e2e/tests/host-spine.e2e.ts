import path from 'node:path';
import { rmSync } from 'node:fs';

import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { APP_TITLE, RunningApp, nativeWindowTitles } from '../support/app';

let app: RunningApp;

beforeAll(async () => {
  app = await RunningApp.launch();
  await app.waitForTitle((title) => title === APP_TITLE, 'the boot page title');
});
afterAll(async () => app?.stop());

describe('boot page', () => {
  test('the embedded page opens on the application origin and runs its bundle', async () => {
    expect(await app.session.url()).toBe('app://localhost/index.html');
    const page = await app.session.waitFor(
      () =>
        app.session.execute<{ lang: string; root: string } | undefined>(
          `const root = document.getElementById('root');
           return root && root.textContent ? { lang: document.documentElement.lang, root: root.textContent } : undefined;`,
        ),
      'the first render',
    );
    expect(page.lang).toBe('pt-BR');
    expect(page.root.length).toBeGreaterThan(0);
  });

  test('a client-side route reloads into the boot page', async () => {
    await app.session.navigate('app://localhost/login');
    expect(await app.session.title()).toBe(APP_TITLE);
    expect(await app.session.execute<boolean>('return document.getElementById("root") !== null')).toBe(true);
    await app.session.navigate('app://localhost/index.html');
  });

  test('the style nonce is fresh for every answer and the inline style applies', async () => {
    const read = () =>
      app.session.execute<{ nonce: string; margin: string }>(
        `return { nonce: document.querySelector('style').nonce, margin: getComputedStyle(document.body).marginTop };`,
      );
    const first = await read();
    await app.session.execute('window.__previousDocument = true; return null;');
    await app.session.navigate('app://localhost/index.html');
    // Under load the driver can answer before the old document is gone.
    await app.session.waitFor(
      async () => (await app.session.execute<boolean>('return window.__previousDocument !== true && document.readyState === "complete";')) || undefined,
      'the second document',
    );
    const second = await read();
    expect(first.nonce).toMatch(/^\d+$/);
    expect(second.nonce).toMatch(/^\d+$/);
    expect(first.nonce).not.toBe(second.nonce);
    expect(first.margin).toBe('0px');
  });
});

describe('content-security policy', () => {
  test('an inline script without a matching hash and a script from an https origin are refused', async () => {
    const outcome = await app.session.executeAsync<{ inlineRan: boolean; violations: string[] }>(`
      const done = arguments[arguments.length - 1];
      const violations = [];
      document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective + ' ' + e.blockedURI));
      const inline = document.createElement('script');
      inline.textContent = 'window.__inlineRan = true';
      document.head.appendChild(inline);
      const remote = document.createElement('script');
      remote.src = 'https://localhost:9/module.js';
      remote.onerror = () => setTimeout(() => done({ inlineRan: window.__inlineRan === true, violations }), 200);
      document.head.appendChild(remote);
    `);
    expect(outcome.inlineRan).toBe(false);
    expect(outcome.violations).toEqual(
      expect.arrayContaining([expect.stringMatching(/^script-src(-elem)? inline$/), expect.stringMatching(/^script-src(-elem)? https:\/\/localhost:9/)]),
    );
  });
});

describe('host commands', () => {
  test('webview_log writes exact lines to standard output', async () => {
    const calls: Array<[string, string]> = [
      ['warn', 'a b'],
      ['', 'empty level'],
      ['error', 'first\nsecond "quoted" \\ ção'],
    ];
    for (const [level, message] of calls) {
      expect(await app.invoke('webview_log', { level, message })).toEqual({ ok: true, value: null });
    }
    // A line feed in page text is written escaped: a page cannot forge a host line.
    const expected = '[webview:warn] a b\n[webview:] empty level\n[webview:error] first\\nsecond "quoted" \\ ção\n';
    await app.driver.waitForOutput((out) => out.includes(expected), 'the log lines');

    const missing = await app.invokeUnchecked('webview_log', { level: 'warn' });
    expect(missing).toMatchObject({ ok: false });
  });

  test('host_name answers the machine name', async () => {
    const outcome = await app.invoke('host_name');
    expect(outcome).toMatchObject({ ok: true });
    expect(typeof (outcome as { value: unknown }).value).toBe('string');
  });

  test('read_distribution returns the file byte for byte and names the file on failure', async () => {
    const file = path.join(app.home.resourceDir, 'distribution.json');
    const text = '\uFEFF{"distId":"bom"}\n';
    app.home.writeDistribution(text);
    expect(await app.invoke('read_distribution')).toEqual({ ok: true, value: text });

    app.home.writeDistribution(Buffer.from([0x7b, 0x22, 0xff, 0x22, 0x7d]));
    expect(await app.invoke('read_distribution')).toEqual({
      ok: false,
      error: `não foi possível ler ${file}: o arquivo não é UTF-8 válido (byte 2)`,
    });

    rmSync(file);
    expect(await app.invoke('read_distribution')).toEqual({
      ok: false,
      error: `não foi possível ler ${file}: No such file or directory`,
    });
  });

  test('an unknown command is refused', async () => {
    expect(await app.invokeUnchecked('no_such_command')).toMatchObject({ ok: false });
  });
});

describe('access control', () => {
  test('the page cannot see the native handler', async () => {
    expect(await app.session.execute('return typeof window.webkit')).toBe('undefined');
  });

  test('a frame inside the page cannot call a host command', async () => {
    await app.session.executeAsync(`
      const done = arguments[arguments.length - 1];
      window.__frameAnswered = false;
      window.__frameChannel = new MessageChannel();
      window.__frameChannel.port1.onmessage = () => { window.__frameAnswered = true; };
      const frame = document.createElement('iframe');
      frame.src = 'app://localhost/index.html';
      frame.onload = () => done(true);
      document.body.appendChild(frame);
    `);
    await app.session.switchToFrame(0);
    // From the frame: through its own window and through the top page.
    expect(await app.invoke('host_name', {}, 1000)).toEqual({ timeout: true });
    await app.session.execute(`parent.postMessage({ type: 'brenko:invoke', cmd: 'host_name', args: {} }, '*', [parent.__frameChannel.port2]);`);
    await app.session.switchToFrame(null);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    expect(await app.session.execute('return window.__frameAnswered')).toBe(false);
  });

  test('a page of another origin is never shown, so none can reach the host', async () => {
    const page = await app.session.url();
    await app.session.execute(`location = 'data:text/html,other';`);
    await app.session.waitFor(async () => app.driver.stderr.includes('[window] navigation refused: data:text/html,other'), 'the refusal');
    expect(await app.session.url()).toBe(page);
    expect(await app.invoke('host_name')).toMatchObject({ ok: true });
  });
});

describe('main window', () => {
  test('the native title follows the document title', async () => {
    expect(nativeWindowTitles()).toContain(APP_TITLE);
    await app.session.execute('document.title = "Caixa 3 — Brenko"');
    await app.session.waitFor(async () => nativeWindowTitles().includes('Caixa 3 — Brenko'), 'the native title');
    await app.session.execute(`document.title = ${JSON.stringify(APP_TITLE)}`);
  });

  test('cannot be made smaller than 960 × 600', async () => {
    const rect = await app.session.setWindowRect({ width: 400, height: 300 });
    expect(rect.width).toBeGreaterThanOrEqual(960);
    expect(rect.height).toBeGreaterThanOrEqual(600);
  });
});
