import { execFileSync } from 'node:child_process';
import path from 'node:path';

import { HOST_COMMAND_NAMES } from '@mfe/desktop';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { APP_TITLE, RunningApp, nativeWindowTitles } from '../support/app';
import { Collected } from '../support/processes';

const IDENTIFIER = 'br.com.tavrion.pdv';
const WATCHER = path.join(import.meta.dirname, '../support/status_notifier_watcher.py');

let app: RunningApp;
let windowManager: Collected;

function gdbus(...args: string[]): string {
  return execFileSync('gdbus', ['call', '--session', ...args], { env: app.env, encoding: 'utf8', timeout: 10000 });
}

function value<T>(outcome: unknown): T {
  expect(outcome).toMatchObject({ ok: true });
  return (outcome as { value: T }).value;
}

/** Resolves with the payload of the first `event` the page's own listener receives. */
function nextPageEvent(event: string, timeoutMs = 20000): Promise<unknown> {
  return app.session.executeAsync(
    `const [event, timeoutMs, done] = arguments;
     const id = 'listen-' + Math.random();
     const timer = setTimeout(() => done({ timeout: true }), timeoutMs);
     window.addEventListener('message', function onMessage(e) {
       const data = e.data;
       if (!data) return;
       if (data.type === 'brenko:reply' && data.id === id && !data.ok) { clearTimeout(timer); done({ error: data.error }); }
       if (data.type === 'brenko:event' && data.name === event) {
         clearTimeout(timer);
         window.removeEventListener('message', onMessage);
         done({ payload: data.payload });
       }
     });
     window.postMessage({ type: 'brenko:invoke', id, cmd: 'event.listen', args: { event } }, '*');`,
    event,
    timeoutMs,
  );
}

async function waitForListener(): Promise<void> {
  // event.listen travels through the same ordered bridge as the next call; one round trip settles it.
  value(await app.invoke('app.name'));
}

beforeAll(async () => {
  // A window manager, so that maximising is honoured as on a desktop.
  windowManager = Collected.spawn('openbox', ['--sm-disable'], process.env);
  app = await RunningApp.launch();
  await app.waitForTitle((title) => title === APP_TITLE, 'the boot page title');
});
afterAll(async () => {
  await app?.stop();
  await windowManager?.stop();
});

describe('application', () => {
  test('name, version, identifier and the framework version', async () => {
    expect(await app.invoke('app.name')).toEqual({ ok: true, value: 'Brenko PDV' });
    expect(await app.invoke('app.version')).toEqual({ ok: true, value: '0.0.1' });
    expect(await app.invoke('app.identifier')).toEqual({ ok: true, value: IDENTIFIER });
    expect(value<string>(await app.invoke('app.framework_version'))).toMatch(/^2\.\d+\.\d+$/);
    expect(await app.invoke('app.supports_multiple_windows')).toEqual({ ok: true, value: false });
  });
});

describe('window', () => {
  test('the title set by the page is the X11 window name', async () => {
    value(await app.invoke('window.set_title', { title: 'Caixa 7 — fechamento' }));
    expect(await app.invoke('window.title')).toEqual({ ok: true, value: 'Caixa 7 — fechamento' });
    await app.session.waitFor(async () => nativeWindowTitles().includes('Caixa 7 — fechamento'), 'the X11 window name');
    const unknown = await app.invoke('window.title', { label: 'segunda' });
    expect(unknown).toEqual({ ok: false, error: 'no window labelled segunda' });
  });

  test('maximise sets the state flag and grows the window; toggling restores it', async () => {
    const before = value<{ width: number; height: number }>(await app.invoke('window.inner_size'));
    value(await app.invoke('window.maximize'));
    await app.session.waitFor(async () => value<boolean>(await app.invoke('window.is_maximized')) || undefined, 'maximised');
    const maximised = value<{ width: number; height: number }>(await app.invoke('window.inner_size'));
    expect(maximised.width).toBeGreaterThan(before.width);
    value(await app.invoke('window.toggle_maximize'));
    await app.session.waitFor(async () => !value<boolean>(await app.invoke('window.is_maximized')) || undefined, 'restored');
    expect(await app.invoke('window.is_resizable')).toEqual({ ok: true, value: true });
    expect(await app.invoke('window.is_visible')).toEqual({ ok: true, value: true });
    expect(await app.invoke('window.is_fullscreen')).toEqual({ ok: true, value: false });
  });

  test('monitors come from the display', async () => {
    const monitors = value<{ size: { width: number; height: number } }[]>(await app.invoke('window.available_monitors'));
    expect(monitors).toHaveLength(1);
    expect(monitors[0]!.size).toEqual({ width: 1600, height: 1000 });
    expect(await app.invoke('window.primary_monitor')).toEqual({ ok: true, value: monitors[0] });
    expect(await app.invoke('window.current_monitor')).toEqual({ ok: true, value: monitors[0] });
    expect(await app.invoke('window.monitor_from_point', { x: 10, y: 10 })).toEqual({ ok: true, value: monitors[0] });
    expect(await app.invoke('window.monitor_from_point', { x: -4000, y: 10 })).toEqual({ ok: true, value: null });
  });
});

describe('events', () => {
  test('an event emitted by the page comes back to its listener, also when aimed at its window', async () => {
    const echoed = nextPageEvent('caixa://venda-fechada');
    await waitForListener();
    value(await app.invoke('event.emit', { event: 'caixa://venda-fechada', payload: { total: 12.5, itens: ['pão'] } }));
    expect(await echoed).toEqual({ payload: { total: 12.5, itens: ['pão'] } });

    const targeted = nextPageEvent('caixa:gaveta');
    await waitForListener();
    value(await app.invoke('event.emit_to', { target: 'main', event: 'caixa:gaveta', payload: 1 }));
    expect(await targeted).toEqual({ payload: 1 });

    expect(await app.invoke('event.emit_to', { target: 'segunda', event: 'caixa:gaveta' })).toEqual({
      ok: false,
      error: 'no window labelled segunda',
    });
    expect(await app.invokeUnchecked('event.emit', { event: 'bad name!' })).toEqual({ ok: false, error: 'invalid event name: bad name!' });
  });

  test('listeners of a page are gone once it reloads', async () => {
    // The navigation ends this script; only the host's forgetting of its listener matters here.
    const before = nextPageEvent('caixa:recarga', 3000).catch(() => undefined);
    await waitForListener();
    await app.session.navigate('app://localhost/index.html');
    await app.waitForTitle((title) => title === APP_TITLE, 'the reloaded page');
    // The reloaded page only watches the transport; it registers no listener.
    const after = app.session.executeAsync(
      `const done = arguments[arguments.length - 1];
       const timer = setTimeout(() => done('nothing'), 3000);
       window.addEventListener('message', (e) => { if (e.data && e.data.type === 'brenko:event' && e.data.name === 'caixa:recarga') { clearTimeout(timer); done('delivered'); } });
       window.postMessage({ type: 'brenko:invoke', id: 'emit', cmd: 'event.emit', args: { event: 'caixa:recarga' } }, '*');`,
    );
    expect(await after).toBe('nothing');
    await before;
  });
});

describe('paths', () => {
  test('base directories follow the XDG variables; path arithmetic', async () => {
    expect(await app.invoke('path.resolve_directory', { directory: 'appData' })).toEqual({
      ok: true,
      value: path.join(app.home.root, 'data', IDENTIFIER),
    });
    expect(await app.invoke('path.resolve_directory', { directory: 'config' })).toEqual({ ok: true, value: path.join(app.home.root, 'config') });
    expect(await app.invokeUnchecked('path.resolve_directory', { directory: 'nowhere' })).toEqual({
      ok: false,
      error: 'unknown base directory: nowhere',
    });
    expect(await app.invoke('path.join', { paths: ['/dados', 'loja', '../caixa.db'] })).toEqual({ ok: true, value: '/dados/caixa.db' });
    expect(await app.invoke('path.basename', { path: '/a/tema.json', ext: '.json' })).toEqual({ ok: true, value: 'tema' });
  });
});

describe('menus', () => {
  test('an activation of a menu item reaches the page with its id', async () => {
    const rid = value<number>(
      await app.invoke('menu.new', {
        items: [
          { id: 'abrir-gaveta', text: 'Abrir gaveta' },
          { separator: true },
          { id: 'modo-treino', text: 'Modo treino', checked: false },
        ],
      }),
    );
    expect(value<unknown[]>(await app.invoke('menu.items', { rid }))).toHaveLength(3);
    expect(await app.invoke('menu.new', { items: [{ id: 'x', text: 'a' }, { id: 'x', text: 'b' }] })).toEqual({
      ok: false,
      error: 'duplicate menu item id: x',
    });

    // The items are actions of the application on the session bus, as a desktop activates them.
    const names = gdbus('--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus', '--method', 'org.freedesktop.DBus.ListNames');
    const objectPath = '/' + IDENTIFIER.replaceAll('.', '/');
    const appName = [...names.matchAll(/':[0-9.]+'/g)]
      .map((match) => match[0].slice(1, -1))
      .find((name) => {
        try {
          return gdbus('--dest', name, '--object-path', objectPath, '--method', 'org.gtk.Actions.List').includes(`menu-${rid}-0`);
        } catch {
          return false;
        }
      });
    expect(appName).toBeDefined();

    const activated = nextPageEvent('menu://activated');
    await waitForListener();
    gdbus('--dest', appName!, '--object-path', objectPath, '--method', 'org.gtk.Actions.Activate', `menu-${rid}-1`, '[]', '{}');
    expect(await activated).toEqual({ payload: { menu: rid, id: 'modo-treino', checked: true } });
    value(await app.invoke('resources.close', { rid }));
    expect(gdbus('--dest', appName!, '--object-path', objectPath, '--method', 'org.gtk.Actions.List')).not.toContain(`menu-${rid}-`);
  });
});

describe('tray icon', () => {
  test('without a StatusNotifier watcher it is a clear error; with one it is shown and clicks reach the page', async () => {
    expect(await app.invoke('tray.new', { icon: 'printer' })).toEqual({
      ok: false,
      error: 'tray icons are not available: no StatusNotifier watcher (org.kde.StatusNotifierWatcher) on the session bus',
    });

    const watcher = Collected.spawn('/usr/bin/python3', [WATCHER], app.env);
    try {
      await watcher.waitForOutput((out) => out.includes('watching'), 'the watcher', 20000);
      const rid = value<number>(await app.invoke('tray.new', { icon: 'printer', tooltip: 'Caixa 7' }));
      await watcher.waitForOutput((out) => /registered \S+ \/StatusNotifierItem\/tray\d+ printer/.test(out), 'the registration', 20000);
      const [, sender, itemPath] = /registered (\S+) (\S+) printer/.exec(watcher.stdout)!;

      const clicked = nextPageEvent('tray://activated');
      await waitForListener();
      gdbus('--dest', sender!, '--object-path', itemPath!, '--method', 'org.kde.StatusNotifierItem.Activate', '40', '12');
      expect(await clicked).toEqual({ payload: { tray: rid, kind: 'primary', x: 40, y: 12 } });
      value(await app.invoke('resources.close', { rid }));
    } finally {
      await watcher.stop();
    }
  });
});

describe('access control over every command', () => {
  // Sends every command at once and collects the replies that reach this window within 4 s.
  const batch = `
    const [names, alsoParent, done] = arguments;
    const replies = {};
    window.addEventListener('message', (e) => {
      const data = e.data;
      if (data && data.type === 'brenko:reply' && typeof data.id === 'string' && data.id.startsWith('acl:')) {
        replies[data.id.slice(4)] = data.ok ? 'ok' : data.error;
      }
    });
    for (const cmd of names) {
      const message = { type: 'brenko:invoke', id: 'acl:' + cmd, cmd, args: { label: 'no-such-window' } };
      window.postMessage(message, '*');
      if (alsoParent) parent.postMessage(message, '*');
    }
    setTimeout(() => done(replies), 4000);`;

  test('the application page reaches every command of the map', async () => {
    const replies = await app.session.executeAsync<Record<string, string>>(batch, HOST_COMMAND_NAMES, false);
    for (const name of HOST_COMMAND_NAMES) {
      expect(replies[name], name).toBeDefined();
      expect(replies[name], name).not.toMatch(/not allowed|not found/);
    }
  });

  test('a frame of the page gets no answer for any command, through its own window or the page', async () => {
    await app.session.executeAsync(`
      const done = arguments[arguments.length - 1];
      window.__aclReplies = [];
      window.addEventListener('message', (e) => {
        if (e.data && e.data.type === 'brenko:reply' && String(e.data.id).startsWith('acl:')) window.__aclReplies.push(e.data.id);
      });
      const frame = document.createElement('iframe');
      frame.src = 'app://localhost/index.html';
      frame.onload = () => done(true);
      document.body.appendChild(frame);`);
    await app.session.switchToFrame(0);
    expect(await app.session.executeAsync(batch, HOST_COMMAND_NAMES, true)).toEqual({});
    await app.session.switchToFrame(null);
    expect(await app.session.execute('return window.__aclReplies')).toEqual([]);
  });

  test('a page of another origin is never shown, so none of the commands is reachable from one', async () => {
    const page = await app.session.url();
    await app.session.execute(`location = 'data:text/html,<title>other</title>';`);
    await app.session.waitFor(async () => app.driver.stderr.includes('[window] navigation refused: data:text/html'), 'the refusal');
    expect(await app.session.url()).toBe(page);
  });
});
