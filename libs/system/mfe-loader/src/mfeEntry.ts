import type { FeatureModule } from '@mfe/interface';

export type MfeKind = 'feature' | 'library' | 'functional';

/** One micro-frontend of the registry document. */
export interface MfeEntry {
  id: string;
  label: string;
  /** Remote entry script (`feature`, `library`) or functional configuration (`functional`); "/…" is relative to the service origin. */
  remoteUrl: string;
  remoteName?: string;
  modulePath?: string;
  /** Absent means `feature`. */
  kind?: MfeKind;
  /** Permissions that must all be held for the entry to appear in menus (display only). */
  requires?: string[];
  category?: string;
  menuOrder?: number;
  /** Subresource-integrity value for the remote entry script, when the registry pins one. */
  integrity?: string;
}

/** A loaded remote: the feature module it exports. */
export interface LoadedRemote {
  module: FeatureModule;
}
