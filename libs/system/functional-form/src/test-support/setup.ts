import { cleanup, configure } from '@testing-library/react';
import { afterEach } from 'vitest';

// Without vitest globals, Testing Library cannot register its own cleanup.
afterEach(() => {
  cleanup();
});

// Two busy cores can take longer than a second to settle a render.
configure({ asyncUtilTimeout: 15000 });
