import { reportEntryFailure } from './bootstrap/entryFailure';

// The entry holds the federation runtime and the shared libraries; the UI
// library and application chunks arrive next, and any failure to load or
// evaluate them is shown.
import('./bootstrap/index').catch(reportEntryFailure);
