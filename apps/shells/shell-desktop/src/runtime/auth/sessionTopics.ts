/** Topics of the operator login on the paired shell's event bus. */
export const SESSION_TOPICS = {
  set: 'shell.auth.session.set',
  refreshed: 'shell.auth.session.refreshed',
  clear: 'shell.auth.session.clear',
} as const;
