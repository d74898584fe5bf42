// @vitest-environment jsdom
import { expect, test, vi } from 'vitest';

import { pinEntryIntegrity } from '@mfe/mfe-loader';

import { createCorsScriptPlugin } from './registerCorsScriptPlugin';

type CreateScript = (args: { url: string; attrs?: Record<string, unknown> }) => unknown;

const hook = () => createCorsScriptPlugin().createScript as unknown as CreateScript;

test('other URLs are left to the runtime; every call is logged', () => {
  const log = vi.spyOn(console, 'log').mockImplementation(() => {});
  expect(hook()({ url: 'https://cdn.example.com/remoteEntry.js' })).toBeUndefined();
  expect(log).toHaveBeenCalledWith('[cors-plugin] createScript hook chamado para', 'https://cdn.example.com/remoteEntry.js');
  log.mockRestore();
});

test('an mfeproxy script is cross-origin and carries the requested attributes', () => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  const url = 'mfeproxy://proxy/https%3A%2F%2Fcdn%2FremoteEntry.js';
  const script = hook()({ url, attrs: { async: true, defer: false, 'data-mf': 'x', crossorigin: 'use-credentials', fetchpriority: 3 } });
  expect(script).toBeInstanceOf(HTMLScriptElement);
  const element = script as HTMLScriptElement;
  expect(element.getAttribute('src')).toBe(url);
  expect(element.crossOrigin).toBe('anonymous');
  expect(element.async).toBe(true);
  expect(element.defer).toBe(false);
  expect(element.getAttribute('data-mf')).toBe('x');
  expect(element.hasAttribute('fetchpriority')).toBe(false);
  vi.restoreAllMocks();
});

test('an entry script pinned by the registry carries its integrity; others none', () => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  const pinned = 'mfeproxy://proxy/https%3A%2F%2Fcdn%2Fpinned%2FremoteEntry.js';
  pinEntryIntegrity(pinned, 'sha384-abc');
  expect((hook()({ url: pinned }) as HTMLScriptElement).integrity).toBe('sha384-abc');
  expect((hook()({ url: 'mfeproxy://proxy/https%3A%2F%2Fcdn%2Fother.js' }) as HTMLScriptElement).hasAttribute('integrity')).toBe(false);
  vi.restoreAllMocks();
});
