// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import path from 'node:path';

import { afterEach, expect, test, vi } from 'vitest';

import { BOOT_SCREEN_ID, reportEntryFailure } from './entryFailure';

const bootPage = readFileSync(path.join(__dirname, '../../public/index.html'), 'utf8');

afterEach(() => {
  vi.restoreAllMocks();
});

test('a failed bundle replaces the boot page loading screen with the error block and titles the window', () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const doc = new DOMParser().parseFromString(bootPage, 'text/html');
  expect(doc.getElementById(BOOT_SCREEN_ID)?.textContent).toBe('Carregando distribuição…');

  const error = new TypeError('chunk 1 failed');
  error.stack = 'TypeError: chunk 1 failed\n    at load (app://localhost/bundle.js:1:1)';
  reportEntryFailure(error, doc);

  expect(doc.getElementById(BOOT_SCREEN_ID)).toBeNull();
  expect(doc.title).toBe('Tavrion Shell (Desktop) — ENTRY ERROR: TypeError: chunk 1 failed');
  const block = doc.body.lastElementChild as HTMLElement;
  expect(block.tagName).toBe('PRE');
  expect(block.textContent).toBe(`Falha ao carregar o bootstrap do shell-desktop:\n\n${error.stack}`);
});
