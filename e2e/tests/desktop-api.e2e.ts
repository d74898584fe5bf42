import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { deflateSync } from 'node:zlib';

import { HOST_COMMAND_NAMES } from '@mfe/desktop';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { APP_TITLE, CALL_HOST_JS, RunningApp, nativeWindowTitles } from '../support/app';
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
     ${CALL_HOST_JS}
     const timer = setTimeout(() => done({ timeout: true }), timeoutMs);
     window.addEventListener('message', function onMessage(e) {
       const data = e.data;
       if (data && data.type === 'brenko:event' && data.name === event) {
         clearTimeout(timer);
         window.removeEventListener('message', onMessage);
         done({ payload: data.payload });
       }
     });
     callHost('event.listen', { event }).then((data) => { if (!data.ok) { clearTimeout(timer); done({ error: data.error }); } });`,
    event,
    timeoutMs,
  );
}

/** Resolves with the payload of the first "app://<event>" after the page registers an application listener. */
function nextAppEvent(event: string, accept: string, timeoutMs = 20000): Promise<unknown> {
  return app.session.executeAsync(
    `const [event, accept, timeoutMs, done] = arguments;
     ${CALL_HOST_JS}
     const timer = setTimeout(() => done({ timeout: true }), timeoutMs);
     window.addEventListener('message', function onMessage(e) {
       const data = e.data;
       if (data && data.type === 'brenko:event' && data.name === 'app://' + event && JSON.stringify(data.payload) === accept) {
         clearTimeout(timer);
         window.removeEventListener('message', onMessage);
         done({ payload: data.payload });
       }
     });
     callHost('app.register_listener', { event }).then((data) => { if (!data.ok) { clearTimeout(timer); done({ error: data.error }); } });`,
    event,
    accept,
    timeoutMs,
  );
}

/** Calls a command whose `bytes` members are sent as bytes (given here in base64); a byte answer comes back as numbers. */
function invokeWithBytes(cmd: string, args: Record<string, unknown>, bytes: Record<string, Buffer>): Promise<unknown> {
  const encoded = Object.fromEntries(Object.entries(bytes).map(([name, value]) => [name, value.toString('base64')]));
  return app.session.executeAsync(
    `const [cmd, args, bytes, done] = arguments;
     ${CALL_HOST_JS}
     for (const [name, text] of Object.entries(bytes)) args[name] = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
     callHost(cmd, args).then((data) => {
       if (!data.ok) return done({ ok: false, error: data.error });
       done({ ok: true, value: data.value instanceof Uint8Array ? Array.from(data.value) : data.value });
     });`,
    cmd,
    args,
    encoded,
  );
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function pngChunk(type: string, data: Buffer): Buffer {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  let crc = 0xffffffff;
  for (const byte of body) crc = CRC_TABLE[(crc ^ byte) & 0xff]! ^ (crc >>> 8);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const sum = Buffer.alloc(4);
  sum.writeUInt32BE((crc ^ 0xffffffff) >>> 0);
  return Buffer.concat([length, body, sum]);
}

/** An RGBA PNG of `width` x `height` from straight RGBA rows. */
function png(rgba: number[], width: number, height: number): Buffer {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = [];
  for (let y = 0; y < height; y++) rows.push(Buffer.from([0, ...rgba.slice(y * width * 4, (y + 1) * width * 4)]));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk('IHDR', header),
    pngChunk('IDAT', deflateSync(Buffer.concat(rows))),
    pngChunk('IEND', Buffer.alloc(0)),
  ]);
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

  test('a focus listener hears the window lose the focus to another window and get it back', async () => {
    await app.session.waitFor(async () => value<boolean>(await app.invoke('window.is_focused')) || undefined, 'the focused window');
    const lost = nextAppEvent('focus', JSON.stringify({ focused: false }));
    await waitForListener();
    // The window manager gives the focus to a new window, and back to ours once it is gone.
    const other = Collected.spawn('xmessage', ['-name', 'outra-janela', 'outra janela'], app.env);
    try {
      expect(await lost).toEqual({ payload: { focused: false } });
      const back = nextAppEvent('focus', JSON.stringify({ focused: true }));
      await waitForListener();
      await other.stop();
      expect(await back).toEqual({ payload: { focused: true } });
    } finally {
      await other.stop();
    }

    expect(await app.invokeUnchecked('app.register_listener', { event: 'back-button' })).toEqual({
      ok: false,
      error: 'unknown application event: back-button',
    });
    const id = value<number>(await app.invoke('app.register_listener', { event: 'focus' }));
    expect(await app.invoke('app.remove_listener', { id })).toEqual({ ok: true, value: null });
    expect(await app.invoke('app.remove_listener', { id })).toEqual({ ok: false, error: `no application listener ${id}` });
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
    // The window manager sets the state before the new size arrives.
    await app.session.waitFor(async () => {
      const maximised = value<{ width: number; height: number }>(await app.invoke('window.inner_size'));
      return maximised.width > before.width || undefined;
    }, 'the maximised size');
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
       window.postMessage({ type: 'brenko:invoke', cmd: 'event.emit', args: { event: 'caixa:recarga' } }, '*', [new MessageChannel().port2]);`,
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

describe('images', () => {
  // Half-transparent red, opaque green, opaque blue, transparent white.
  const pixels = [255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0];

  test('a PNG from the page is held decoded, reads back as straight RGBA and is gone once closed', async () => {
    const rid = value<number>(await invokeWithBytes('image.new', {}, { bytes: png(pixels, 2, 2) }));
    expect(await app.invoke('image.size', { rid })).toEqual({ ok: true, value: { width: 2, height: 2 } });
    expect(await invokeWithBytes('image.rgba', { rid }, {})).toEqual({ ok: true, value: pixels });

    const raw = value<number>(await invokeWithBytes('image.new', { width: 1, height: 1 }, { rgba: Buffer.from([1, 2, 3, 4]) }));
    expect(await invokeWithBytes('image.rgba', { rid: raw }, {})).toEqual({ ok: true, value: [1, 2, 3, 4] });

    expect(await invokeWithBytes('image.new', {}, { bytes: Buffer.from('GIF89a\x01\x00\x01\x00') })).toEqual({
      ok: false,
      error: 'unsupported image format: only PNG and JPEG are accepted',
    });
    expect(await invokeWithBytes('image.new', {}, { bytes: png(new Array(4 * 4000).fill(0), 4000, 1) })).toEqual({
      ok: false,
      error: 'image too large: 4000x1 (at most 2048x2048)',
    });
    expect(await app.invokeUnchecked('image.new', { bytes: 'aGVsbG8=' })).toEqual({ ok: false, error: 'invalid args `bytes`: expected bytes' });

    for (const closed of [rid, raw]) value(await app.invoke('resources.close', { rid: closed }));
    expect(await app.invoke('image.size', { rid })).toEqual({ ok: false, error: `no image ${rid}` });
  });

  test('images and menus of a page are gone once it reloads', async () => {
    const image = value<number>(await invokeWithBytes('image.new', {}, { bytes: png(pixels, 2, 2) }));
    const menu = value<number>(await app.invoke('menu.new', { items: [{ id: 'cancelar', text: 'Cancelar venda' }] }));
    await app.session.navigate('app://localhost/index.html');
    await app.waitForTitle((title) => title === APP_TITLE, 'the reloaded page');
    expect(await app.invoke('image.size', { rid: image })).toEqual({ ok: false, error: `no image ${image}` });
    expect(await app.invoke('menu.items', { rid: menu })).toEqual({ ok: false, error: `no menu ${menu}` });
  });

  test('a tray icon drawn from an image offers the desktop its pixels', async () => {
    const watcher = Collected.spawn('/usr/bin/python3', [WATCHER], app.env);
    try {
      await watcher.waitForOutput((out) => out.includes('watching'), 'the watcher', 20000);
      const image = value<number>(await invokeWithBytes('image.new', {}, { bytes: png(pixels, 2, 2) }));
      const tray = value<number>(await app.invoke('tray.new', { image, tooltip: 'Caixa 7' }));
      await watcher.waitForOutput((out) => /registered \S+ \/StatusNotifierItem\/tray\d+ *\n/.test(out), 'the registration', 20000);
      const [, sender, itemPath] = /registered (\S+) (\S+) *\n/.exec(watcher.stdout)!;
      // The image may go once the tray has its pixels.
      value(await app.invoke('resources.close', { rid: image }));

      const pixmap = gdbus('--dest', sender!, '--object-path', itemPath!, '--method', 'org.freedesktop.DBus.Properties.Get',
        'org.kde.StatusNotifierItem', 'IconPixmap');
      expect(pixmap).toMatch(/\(2, 2, /);
      const argb = [...pixmap.matchAll(/0x([0-9a-f]{2})/g)].map((match) => parseInt(match[1]!, 16));
      expect(argb).toEqual([128, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 0, 255, 255, 255]);

      expect(await app.invokeUnchecked('tray.set_icon', { rid: tray })).toEqual({
        ok: false,
        error: 'invalid args: a tray icon needs `icon` or `image`',
      });
      value(await app.invoke('tray.set_icon', { rid: tray, icon: 'printer' }));
      expect(gdbus('--dest', sender!, '--object-path', itemPath!, '--method', 'org.freedesktop.DBus.Properties.Get',
        'org.kde.StatusNotifierItem', 'IconName')).toContain("'printer'");
      value(await app.invoke('resources.close', { rid: tray }));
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
    const post = (target, cmd) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = (e) => { replies[cmd] = e.data.ok ? 'ok' : e.data.error; };
      target.postMessage({ type: 'brenko:invoke', cmd, args: { label: 'no-such-window' } }, '*', [channel.port2]);
    };
    for (const cmd of names) {
      post(window, cmd);
      if (alsoParent) post(parent, cmd);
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
