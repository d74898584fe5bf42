// The application module. Order matters: every later fetch must go through the
// routing wrapper and the offline cache, and every console line to the host.
import './sharedLibraries';

import { createElement } from 'react';
import { createRoot } from 'react-dom/client';

import { installOfflineHttpCache } from '../offline/offlineHttpCache';
import { installConsoleBridge } from '../runtime/installConsoleBridge';
import { installDesktopFetch } from '../runtime/installDesktopFetch';
import { registerCorsScriptPlugin } from '../runtime/registerCorsScriptPlugin';
import { startHostUpdateRestart } from '../runtime/update/updateRestart';
import { DistributionGate } from './DistributionGate';
import { markStartup } from '../runtime/startupMarks';

installDesktopFetch();
installOfflineHttpCache();
installConsoleBridge();
registerCorsScriptPlugin();
startHostUpdateRestart();

markStartup('bootstrap');
console.log('[shell-desktop] bootstrap(): montando React...');
const container = document.getElementById('root');
if (container) createRoot(container).render(createElement(DistributionGate));
