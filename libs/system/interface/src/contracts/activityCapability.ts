/** Why a feature is busy now ("venda em andamento"), or null when it is idle. */
export type BusyProbe = () => string | null;

export interface BusyOptions {
  /**
   * True for work the update restart may cut short inside the quiet hours (an outbox delivering, a form left
   * unsent): a terminal that is never idle during the day still restarts at night. Work that must never be cut
   * (a sale in progress) leaves it false, the default, and holds the restart at any hour.
   */
  yieldsToQuietHours?: boolean;
}

/**
 * What the terminal is doing that must not be interrupted: an update restart waits until every probe
 * answers null. A module registers one probe per feature and removes it when the feature unmounts.
 */
export interface IActivityCapability {
  /** Adds (or replaces) the probe named `name`; the returned function removes it. */
  registerBusy(name: string, probe: BusyProbe, options?: BusyOptions): () => void;
  /**
   * One reason per busy feature ("caixa: venda em andamento"); empty when the terminal is idle. Within the quiet
   * hours (`quietHours`), the probes that yield to them are left out.
   */
  busyReasons(within?: { quietHours?: boolean }): string[];
}
