import { afterAll, beforeAll, expect, test } from 'vitest';

import { APP_TITLE, RunningApp } from '../support/app';

let app: RunningApp;
beforeAll(async () => {
  app = await RunningApp.launch();
  await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
  await app.session.execute(`
    window.__forwarded = [];
    window.addEventListener('message', (e) => {
      if (e.data && e.data.type === 'brenko:event' && e.data.name === 'deep-link://new-url') window.__forwarded.push(e.data.payload);
    });
  `);
});
afterAll(async () => app?.stop());

const forwarded = () => app.session.execute<unknown[]>('return window.__forwarded');

test('a second start hands its deep link to the running instance and exits; the window hears only how many', async () => {
  const second = app.secondStart(['brenko://pair?qr=abc', '--not-a-link']);
  expect(await second.exited).toBe(0);
  const events = await app.session.waitFor(async () => ((await forwarded()).length > 0 ? forwarded() : undefined), 'the forwarded link');
  expect(events).toEqual([1]);
  // The shell took the link from the host.
  await app.session.waitFor(async () => /\[deeplink\] onOpenUrl:.*brenko:\/\/pair/.test(app.stdout), 'the shell taking the link');
});

test('a second start without arguments changes nothing', async () => {
  const before = (await forwarded()).length;
  const second = app.secondStart([]);
  expect(await second.exited).toBe(0);
  await new Promise((resolve) => setTimeout(resolve, 500));
  expect((await forwarded()).length).toBe(before);
  expect(await app.session.title()).toBe(APP_TITLE);
});
