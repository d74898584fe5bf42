import { invoke } from './bridge';

export const getName = () => invoke('app.name');
export const getVersion = () => invoke('app.version');
export const getIdentifier = () => invoke('app.identifier');
/** How the running program was packaged ("appimage"), or null when it cannot tell. */
export const getBundleType = () => invoke('app.bundle_type');
/** The version of the web-view framework the host runs on. */
export const getFrameworkVersion = () => invoke('app.framework_version');
export const supportsMultipleWindows = () => invoke('app.supports_multiple_windows');
