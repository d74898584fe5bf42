import { createElement } from 'react';
import { createRoot } from 'react-dom/client';

import { BootPlaceholder } from './BootPlaceholder';

console.log('[shell-desktop] bootstrap(): montando React...');
const container = document.getElementById('root');
if (container) {
  createRoot(container).render(createElement(BootPlaceholder));
}
