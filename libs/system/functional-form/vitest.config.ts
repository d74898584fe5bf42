import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    name: 'functional-form',
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
    setupFiles: ['src/test-support/setup.ts'],
    // Two cores shared by many builds: a render can take seconds.
    testTimeout: 20000,
  },
});
