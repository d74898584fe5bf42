import { invoke, onHostEvent } from './bridge';
import type { AppEventName } from './commands';

export const getName = () => invoke('app.name');
export const getVersion = () => invoke('app.version');
export const getBuildId = () => invoke('app.build_id');
export const getIdentifier = () => invoke('app.identifier');
/** How the running program was packaged ("appimage"), or null when it cannot tell. */
export const getBundleType = () => invoke('app.bundle_type');
/** The version of the web-view framework the host runs on. */
export const getFrameworkVersion = () => invoke('app.framework_version');
export const supportsMultipleWindows = () => invoke('app.supports_multiple_windows');

/** Payloads of the application events, by name. */
export interface AppEvents {
  /** The application's window gained or lost the input focus. */
  focus: { focused: boolean };
}

/** The host event that carries an application event to the page. */
export const appEventName = (event: AppEventName) => `app://${event}`;

/**
 * Listens to an application event; the host watches for it only while some
 * listener exists. The returned function removes the listener.
 */
export async function onAppEvent<E extends AppEventName>(
  event: E,
  handler: (payload: AppEvents[E]) => void,
): Promise<() => Promise<void>> {
  const off = onHostEvent(appEventName(event), (payload) => handler(payload as AppEvents[E]));
  let id: number;
  try {
    id = await invoke('app.register_listener', { event });
  } catch (error) {
    off();
    throw error;
  }
  return async () => {
    off();
    await invoke('app.remove_listener', { id });
  };
}

export const onFocusChanged = (handler: (payload: AppEvents['focus']) => void) => onAppEvent('focus', handler);
