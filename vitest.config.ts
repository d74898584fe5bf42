import { defineConfig } from 'vitest/config';

// Every web workspace with a vitest.config.ts of its own is a project here.
export default defineConfig({
  test: {
    projects: ['libs/system/*/vitest.config.ts', 'apps/shells/*/vitest.config.ts', 'demo/vitest.config.ts', 'demo/remotes/*/vitest.config.ts'],
  },
});
