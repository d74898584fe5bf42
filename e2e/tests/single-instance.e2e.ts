import { afterAll, beforeAll, expect, test } from 'vitest';

import { APP_TITLE, RunningApp } from '../support/app';

let app: RunningApp;
beforeAll(async () => {
  app = await RunningApp.launch();
  await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
  await app.session.execute(`
    window.__openedUrls = [];
    window.addEventListener('message', (e) => {
      if (e.data && e.data.type === 'brenko:event' && e.data.name === 'deep-link://new-url') window.__openedUrls.push(...e.data.payload);
    });
  `);
});
afterAll(async () => app?.stop());

const openedUrls = () => app.session.execute<string[]>('return window.__openedUrls');

test('a second start hands its deep link to the running instance and exits', async () => {
  const second = app.secondStart(['brenko://pair?qr=abc', '--not-a-link']);
  expect(await second.exited).toBe(0);
  const urls = await app.session.waitFor(async () => ((await openedUrls()).length > 0 ? openedUrls() : undefined), 'the forwarded URL');
  expect(urls).toEqual(['brenko://pair?qr=abc']);
});

test('a second start without arguments changes nothing', async () => {
  const before = (await openedUrls()).length;
  const second = app.secondStart([]);
  expect(await second.exited).toBe(0);
  await new Promise((resolve) => setTimeout(resolve, 500));
  expect((await openedUrls()).length).toBe(before);
  expect(await app.session.title()).toBe(APP_TITLE);
});
