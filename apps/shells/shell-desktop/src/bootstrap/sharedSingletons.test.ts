// @vitest-environment node
import { readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { describe, expect, it } from 'vitest';

type ShareScope = Record<string, { singleton?: boolean; eager?: boolean; import?: false }>;

const appDir = path.resolve(import.meta.dirname, '../..');
const remotesDir = path.resolve(appDir, '../../../demo/remotes');
const requireFrom = (dir: string) => createRequire(path.join(dir, 'index.js'));
const singletons = requireFrom(appDir)('@mfe/interface/shared-singletons.json') as string[];

async function shareScope(file: string, name: string): Promise<ShareScope> {
  const loaded = (await import(pathToFileURL(file).href)) as Record<string, ShareScope>;
  return loaded[name]!;
}

describe('the federation share scope', () => {
  it('the shell provides, and every remote takes from it, exactly the singletons remote authors are told to list', async () => {
    expect(singletons).toEqual(expect.arrayContaining(['react', 'react-router', 'react-router-dom']));
    const provided = await shareScope(path.join(appDir, 'rspack.config.mjs'), 'SHARED');
    const consumed = await shareScope(path.join(remotesDir, 'remoteConfig.mjs'), 'REMOTE_SHARED');
    expect(Object.keys(provided).sort()).toEqual([...singletons].sort());
    expect(Object.keys(consumed).sort()).toEqual([...singletons].sort());
    for (const name of singletons) {
      expect(provided[name], name).toMatchObject({ singleton: true, eager: true });
      expect(consumed[name], name).toMatchObject({ singleton: true, import: false });
    }
  });

  it('each singleton resolves to one file from the shell, every sample remote and every other singleton', () => {
    const remotes = readdirSync(remotesDir, { withFileTypes: true })
      .filter((entry) => entry.isDirectory() && entry.name !== 'dist' && entry.name !== 'node_modules')
      .map((entry) => path.join(remotesDir, entry.name));
    const packageDirs = singletons.map((name) => path.dirname(requireFrom(appDir).resolve(name)));
    for (const name of singletons) {
      const files = new Set([appDir, ...remotes, ...packageDirs].map((dir) => requireFrom(dir).resolve(name)));
      expect([...files], name).toHaveLength(1);
    }
  });
});
