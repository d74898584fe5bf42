import { describe, expect, it } from 'vitest';

import { commandGroupsOf } from './hostApi';

describe('the host API a module can ask for', () => {
  it('names each command group once, leaving out the host commands without a group', () => {
    expect(commandGroupsOf(['sql.load', 'webview_log', 'app.version', 'sql.select', 'crash.list', 'mfeproxy_cache_stats'])).toEqual(['app', 'crash', 'sql']);
  });
});
