import { afterAll, beforeAll, expect, test } from 'vitest';

import { RunningApp, nativeWindowTitles } from '../support/app';

let app: RunningApp;
beforeAll(async () => {
  app = await RunningApp.launch({ variant: 'broken-entry' });
});
afterAll(async () => app?.stop());

test('a missing application chunk leaves the entry error in the title and the page', async () => {
  const title = await app.waitForTitle((t) => t.includes('ENTRY ERROR'), 'the entry error title');
  expect(title.startsWith('Tavrion Shell (Desktop) — ENTRY ERROR: ')).toBe(true);
  const block = await app.session.execute<{ text: string; color: string }>(
    `const pre = document.querySelector('pre'); return { text: pre.textContent, color: getComputedStyle(pre).color };`,
  );
  expect(block.text.startsWith('Falha ao carregar o bootstrap do shell-desktop:\n\n')).toBe(true);
  expect(block.color).toBe('rgb(220, 38, 38)');
  // The boot page's loading screen covers the window: it gives way to the block.
  const uncovered = await app.session.execute<boolean>(
    `const pre = document.querySelector('pre');
     pre.scrollIntoView();
     const box = pre.getBoundingClientRect();
     return !document.getElementById('boot-screen') && document.elementFromPoint(box.left + 4, box.top + 4) === pre;`,
  );
  expect(uncovered).toBe(true);
  // Visible from outside the process: the native window carries the same title.
  expect(nativeWindowTitles()).toContain(title);
});
