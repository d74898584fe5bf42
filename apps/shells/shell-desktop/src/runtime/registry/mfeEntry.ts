// The registry entry is declared once, by the remote loader.
export type { MfeEntry } from '@mfe/mfe-loader';
