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

test('a failing setup step stops the process with status 101 and the reason on stderr', async () => {
  const home = new AppHome();
  try {
    // The desktop entry cannot be written: "applications" is a file.
    writeFileSync(path.join(home.root, 'data', 'applications'), 'not a directory');
    const app = Collected.spawn(appBinary(), ['--resource-dir', home.resourceDir], home.env(bus.address));
    const timer = setTimeout(() => app.child.kill('SIGKILL'), 20000);
    const status = await app.exited;
    clearTimeout(timer);
    expect(status).toBe(101);
    expect(app.stderr).toMatch(/^Failed to setup app: deep link: .*applications/m);
  } finally {
    home.remove();
  }
});
