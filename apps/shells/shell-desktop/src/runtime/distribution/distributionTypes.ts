import type { QuietHours } from '../update/quietHours';

/** The installable identity of one product built on the shell. */
export interface Distribution {
  distId: string;
  productName: string;
  identifier: string;
  icons: Record<string, string>;
  window: { title: string; width: number; height: number };
  pairing: { host: string; channelHint?: string };
  deeplinkScheme: string;
  /** `quietHours`: "HH:MM-HH:MM" local time in the file, null for none; absent: the default window. */
  updates?: { quietHours: QuietHours | null };
}
