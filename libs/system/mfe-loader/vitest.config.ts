import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    name: 'mfe-loader',
    environment: 'node',
    include: ['src/**/*.test.ts'],
  },
});
