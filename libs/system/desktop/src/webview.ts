import { invoke } from './bridge';

export const listWebviews = () => invoke('webview.list');
export const webviewPosition = (label = 'main') => invoke('webview.position', { label });
export const webviewSize = (label = 'main') => invoke('webview.size', { label });
/** Development builds only: a production build refuses it. Resolves whether the tools are open now. */
export const toggleDevtools = (label = 'main') => invoke('webview.toggle_devtools', { label });
