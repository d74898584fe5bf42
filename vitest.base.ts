import { fileURLToPath } from 'node:url';

import { defineProject } from 'vitest/config';

const DOM_SETUP = fileURLToPath(new URL('./vitest.setup.ts', import.meta.url));

/** The test project of one web package: its `src/**\/*.test.ts(x)` files, in jsdom unless told otherwise. */
export function packageTestProject(name: string, environment: 'jsdom' | 'node' = 'jsdom') {
  return defineProject({
    test: {
      name,
      environment,
      include: ['src/**/*.test.{ts,tsx}'],
      setupFiles: environment === 'jsdom' ? [DOM_SETUP] : [],
    },
  });
}
