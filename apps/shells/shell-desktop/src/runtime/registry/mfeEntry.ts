/** One micro-frontend of the tenant's registry. */
export interface MfeEntry {
  id: string;
  label: string;
  /** Remote entry script, or the functional configuration's URL for `functional`; "/…" is relative to the service origin. */
  remoteUrl: string;
  remoteName?: string;
  modulePath?: string;
  /** Absent means "feature". */
  kind?: 'feature' | 'library' | 'functional';
  /** Permissions that must all be held for the entry to show in menus. */
  requires?: string[];
  category?: string;
  menuOrder?: number;
}
