import { reportEntryFailure } from './bootstrap/entryFailure';

// The entry stays tiny: everything else arrives in the UI library and
// application chunks, and any failure to load or evaluate them is shown.
import('./bootstrap/index').catch(reportEntryFailure);
