/** The installable identity of one product built on the shell. */
export interface Distribution {
  distId: string;
  productName: string;
  identifier: string;
  icons: Record<string, string>;
  window: { title: string; width: number; height: number };
  pairing: { host: string; channelHint?: string };
  deeplinkScheme: string;
}
