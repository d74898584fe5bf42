import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { APP_TITLE, RunningApp, nativeWindowTitles } from '../support/app';
import { FakeBackend } from '../support/fakeBackend';

// Whatever a module or an injected snippet tries, the till keeps showing the
// app: no top-level navigation away from its origin, no new window.
let backend: FakeBackend;
let app: RunningApp;

beforeAll(async () => {
  backend = await new FakeBackend().start();
  backend
    .route('GET', '/phish.html', (_req, res) => res.writeHead(200, { 'content-type': 'text/html' }).end('<title>phish</title>'))
    .route('POST', '/collect', (_req, res) => res.writeHead(200, { 'content-type': 'text/html' }).end('<title>collected</title>'))
    .route('GET', '/rel.js', (_req, res) => res.writeHead(200, { 'content-type': 'text/javascript' }).end('window.__fromBase = true;'));
  app = await RunningApp.launch({ extraCaFile: backend.caFile });
  await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
});
afterAll(async () => {
  await app?.stop();
  await backend?.stop();
});

const refusals = () => app.driver.stderr.split('\n').filter((line) => line.startsWith('[window] '));

/**
 * Runs `script` in the page (or clicks the element it adds with id "target", a user gesture) and waits for one
 * more refusal line; the same page must still be there.
 */
async function expectRefused(script: string, line: string, click = false): Promise<void> {
  const before = refusals().length;
  const page = await app.session.execute<string>('return location.href');
  await app.session.execute(`window.__stillHere = 'yes'; ${script}`);
  if (click) await app.session.click(await app.session.findElement('#target'));
  await app.session.waitFor(async () => refusals().length > before, `the refusal of: ${script}`);
  expect(refusals().slice(before)[0]).toBe(line);
  expect(await app.session.execute('return window.__stillHere')).toBe('yes');
  expect(await app.session.execute('return location.href')).toBe(page);
  expect(await app.invoke('host_name')).toMatchObject({ ok: true });
}

describe('the main window never leaves the app', () => {
  test('top-level navigations away from the app origin are refused, one log line each', async () => {
    const phish = `${backend.origin}/phish.html`;
    const proxied = `mfeproxy://proxy/${encodeURIComponent(phish)}`;
    const cases: [string, string][] = [
      [`location = ${JSON.stringify(phish)};`, `[window] navigation refused: ${phish}`],
      [`location.assign(${JSON.stringify(proxied)});`, `[window] navigation refused: ${proxied}`],
      [
        `const meta = document.createElement('meta'); meta.httpEquiv = 'refresh'; meta.content = '0;url=data:text/html,x'; document.head.appendChild(meta);`,
        '[window] navigation refused: data:text/html,x',
      ],
      [
        `const a = document.createElement('a'); a.href = ${JSON.stringify(phish)}; document.body.appendChild(a); a.click(); a.remove();`,
        `[window] navigation refused: ${phish}`,
      ],
    ];
    for (const [script, line] of cases) await expectRefused(script, line);
    expect(backend.requests.filter((request) => request.path === '/phish.html')).toEqual([]);
  });

  test('a srcdoc frame (a printed receipt) is shown: the lock judges the main frame only', async () => {
    const before = refusals().length;
    const text = await app.session.executeAsync<string>(
      `const done = arguments[arguments.length - 1];
       const frame = document.createElement('iframe');
       frame.id = 'receipt';
       frame.srcdoc = '<p id="r">Cupom 42</p>';
       frame.onload = () => done(frame.contentDocument?.getElementById('r')?.textContent ?? 'empty');
       setTimeout(() => done('no load'), 10000);
       document.body.appendChild(frame);`,
    );
    await app.session.execute(`document.getElementById('receipt').remove();`);
    expect(text).toBe('Cupom 42');
    expect(refusals().slice(before)).toEqual([]);
  });

  test('a form posting elsewhere goes nowhere', async () => {
    await app.session.execute(`window.__stillHere = 'yes';
      const form = document.createElement('form');
      form.method = 'POST';
      form.action = ${JSON.stringify(`${backend.origin}/collect`)};
      const field = document.createElement('input');
      field.name = 'pin';
      field.value = '1234';
      form.appendChild(field);
      document.body.appendChild(form);
      form.submit();`);
    // Refused by the page's policy (form-action 'self') before the window's own check.
    await app.session.waitFor(async () => (await app.session.execute('return document.readyState')) === 'complete', 'the page');
    expect(await app.session.execute('return window.__stillHere')).toBe('yes');
    expect(backend.requests.filter((request) => request.path === '/collect')).toEqual([]);
  });

  test('no new window opens, by script or by link', async () => {
    const windowsBefore = nativeWindowTitles().length;
    const phish = `${backend.origin}/phish.html`;
    const add = (html: string) => `document.getElementById('target')?.remove(); document.body.insertAdjacentHTML('beforeend', ${JSON.stringify(html)});`;
    await expectRefused(
      `${add('<button id="target">open</button>')} document.getElementById('target').addEventListener('click', () => window.open(${JSON.stringify(phish)}));`,
      `[window] new window refused: ${phish}`,
      true,
    );
    await expectRefused(add('<a id="target" href="app://localhost/index.html" target="_blank">tab</a>'), '[window] new window refused: app://localhost/index.html', true);
    expect(nativeWindowTitles().length).toBe(windowsBefore);
  });

  test('an injected <base> does not move relative script URLs', async () => {
    const outcome = await app.session.executeAsync<string>(
      `const [origin, done] = arguments;
       const base = document.createElement('base');
       base.href = origin + '/';
       document.head.prepend(base);
       const script = document.createElement('script');
       script.src = 'rel.js';
       script.onload = script.onerror = () => done(document.baseURI + ' ' + script.src + ' ' + window.__fromBase);
       document.head.appendChild(script);`,
      backend.origin,
    );
    expect(outcome).toMatch(/^app:\/\/localhost\/(index\.html)? app:\/\/localhost\/rel\.js undefined$/);
    expect(backend.requests.filter((request) => request.path === '/rel.js')).toEqual([]);
  });
});
