import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    name: 'desktop',
    environment: 'jsdom',
    include: ['src/**/*.test.ts'],
  },
});
