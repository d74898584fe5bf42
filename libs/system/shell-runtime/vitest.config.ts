import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    name: 'shell-runtime',
    environment: 'node',
    include: ['src/**/*.test.ts'],
  },
});
