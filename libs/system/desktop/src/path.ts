import { invoke } from './bridge';
import type { BaseDirectory } from './commands';

export const resolveDirectory = (directory: BaseDirectory) => invoke('path.resolve_directory', { directory });
export const appDataDir = () => resolveDirectory('appData');
export const appConfigDir = () => resolveDirectory('appConfig');
export const appCacheDir = () => resolveDirectory('appCache');
export const resolve = (...paths: string[]) => invoke('path.resolve', { paths });
export const join = (...paths: string[]) => invoke('path.join', { paths });
export const normalize = (path: string) => invoke('path.normalize', { path });
export const dirname = (path: string) => invoke('path.dirname', { path });
export const basename = (path: string, ext?: string) =>
  invoke('path.basename', ext === undefined ? { path } : { path, ext });
export const extname = (path: string) => invoke('path.extname', { path });
export const isAbsolute = (path: string) => invoke('path.is_absolute', { path });
