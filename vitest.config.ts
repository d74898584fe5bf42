import { existsSync, readdirSync } from 'node:fs';
import path from 'node:path';

import { configDefaults, defineConfig, type TestProjectInlineConfiguration } from 'vitest/config';

/**
 * Every web workspace with a vitest.config.ts of its own, run as two projects:
 * its `*.test.ts` files (pure logic) in plain Node, which starts far faster than
 * a DOM, and its component tests (`*.test.tsx`) in the workspace's own set-up. A
 * `.test.ts` file that needs a DOM says so on its first line
 * (`// @vitest-environment jsdom`).
 */
function splitByDom(config: string): TestProjectInlineConfiguration[] {
  const root = path.dirname(config);
  const name = path.basename(root);
  return [
    { root, test: { name, environment: 'node', include: ['src/**/*.test.ts'] } },
    { extends: config, root, test: { name: `${name} (dom)`, exclude: [...configDefaults.exclude, '**/*.test.ts'] } },
  ];
}

const workspaceConfigs = ['libs/system', 'apps/shells'].flatMap((parent) =>
  readdirSync(parent)
    .sort()
    .map((dir) => path.join(parent, dir, 'vitest.config.ts'))
    .filter((config) => existsSync(config)),
);

export default defineConfig({
  // The demo's till rules (plain ESM) and the till remote have a project each.
  test: { projects: [...workspaceConfigs.flatMap(splitByDom), 'demo/vitest.config.ts', 'demo/remotes/*/vitest.config.ts'] },
});
