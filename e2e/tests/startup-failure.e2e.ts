import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { afterAll, beforeAll, expect, test } from 'vitest';

import { AppHome, appBinary } from '../support/app';
import { Collected, startSessionBus } from '../support/processes';

let bus: { address: string; stop: () => Promise<void> };
beforeAll(async () => {
  bus = await startSessionBus();
});
afterAll(async () => bus?.stop());

test('a desktop that refuses the link handler is logged and the start goes on', async () => {
  const home = new AppHome();
  try {
    // The desktop entry cannot be written: "applications" is a file.
    writeFileSync(path.join(home.root, 'data', 'applications'), 'not a directory');
    const app = Collected.spawn(appBinary(), ['--resource-dir', home.resourceDir], home.env(bus.address));
    const deadline = Date.now() + 30000;
    const logged = () => app.stderr.includes('[setup] link handler not registered, continuing without it: deep link: ');
    while (!logged() && Date.now() < deadline && app.child.exitCode === null) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    expect(app.stderr).toMatch(/^\[setup\] link handler not registered, continuing without it: deep link: .*applications/m);
    // Still running: a till whose link handler cannot be registered keeps selling.
    expect(app.child.exitCode).toBeNull();
    await app.stop();
  } finally {
    home.remove();
  }
});
