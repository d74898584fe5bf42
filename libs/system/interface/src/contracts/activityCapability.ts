/** Why a feature is busy now ("venda em andamento"), or null when it is idle. */
export type BusyProbe = () => string | null;

/**
 * What the terminal is doing that must not be interrupted: an update restart waits until every probe
 * answers null. A module registers one probe per feature and removes it when the feature unmounts.
 */
export interface IActivityCapability {
  /** Adds (or replaces) the probe named `name`; the returned function removes it. */
  registerBusy(name: string, probe: BusyProbe): () => void;
  /** One reason per busy feature ("caixa: venda em andamento"); empty when the terminal is idle. */
  busyReasons(): string[];
}
