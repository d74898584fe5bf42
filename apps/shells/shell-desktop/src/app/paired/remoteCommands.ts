/**
 * What the paired shell does for a command from the device service. `wipe` and `disable` set the terminal's
 * sales aside before it unpairs; an unknown command does nothing.
 */
export type RemoteCommandAction = 'wipe-and-unpair' | 'unpair' | 'reload' | 'logout' | 'none';

const ACTIONS: Readonly<Record<string, RemoteCommandAction>> = Object.freeze({
  wipe: 'wipe-and-unpair',
  disable: 'wipe-and-unpair',
  'auth-expired': 'unpair',
  'force-reload': 'reload',
  'force-logout': 'logout',
});

export function remoteCommandAction(type: string): RemoteCommandAction {
  return Object.hasOwn(ACTIONS, type) ? ACTIONS[type]! : 'none';
}
