/** The file the window opens on; as a route it is the shell's start, "/". */
const ENTRY_DOCUMENT = '/index.html';

/** The router's path as the shell's screens and access policy see it. */
export function routePath(pathname: string): string {
  return pathname === ENTRY_DOCUMENT ? '/' : pathname;
}
