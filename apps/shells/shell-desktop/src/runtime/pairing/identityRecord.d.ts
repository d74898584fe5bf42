import type { PairedIdentity } from '@mfe/pairing';
/**
 * A stored identity counts as a pairing only with its tenant, theme, layout
 * and access token all present and non-empty.
 */
export declare function isValidIdentity(value: unknown): value is PairedIdentity;
/** The identity stored as `text`, or null when the text is not a valid identity. */
export declare function parseIdentityRecord(text: string): PairedIdentity | null;
