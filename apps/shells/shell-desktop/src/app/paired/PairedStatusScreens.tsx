import type { ReactNode } from 'react';

import { PAIRED_MESSAGES as M } from './pairedMessages';

const fullWindow = {
  minHeight: '100vh',
  background: '#0f172a',
  color: '#f1f5f9',
  display: 'flex',
  flexDirection: 'column',
  alignItems: 'center',
  justifyContent: 'center',
  fontFamily: 'system-ui, sans-serif',
} as const;

export function PairedLoadingScreen() {
  return (
    <div data-testid="paired-loading" style={fullWindow}>
      {M.loading}
    </div>
  );
}

export function PairedSyncScreen() {
  return (
    <div data-testid="paired-syncing" style={{ ...fullWindow, gap: 8 }}>
      <span style={{ fontSize: 18 }}>{M.syncing}</span>
      <span style={{ fontSize: 13, color: '#94a3b8' }}>{M.syncingDetail}</span>
    </div>
  );
}

/** Over the screens, which stay mounted while a refreshed session synchronises. */
export function PairedSyncBar() {
  return (
    <div
      data-testid="paired-sync-bar"
      role="status"
      style={{
        position: 'fixed',
        left: 0,
        right: 0,
        bottom: 0,
        zIndex: 900,
        padding: '6px 16px',
        background: '#0f172a',
        color: '#f1f5f9',
        fontFamily: 'system-ui, sans-serif',
        fontSize: 13,
        display: 'flex',
        gap: 8,
        pointerEvents: 'none',
      }}
    >
      <span>{M.syncing}</span>
      <span style={{ color: '#94a3b8' }}>{M.syncingDetail}</span>
    </div>
  );
}

export function PairedNotice({ testId, title, detail }: { testId: string; title: string; detail: ReactNode }) {
  return (
    <div data-testid={testId} style={{ ...fullWindow, gap: 10, padding: 32, textAlign: 'center' }}>
      <span style={{ fontSize: 20, fontWeight: 600 }}>{title}</span>
      <span style={{ fontSize: 14, color: '#94a3b8', maxWidth: 520, lineHeight: 1.5 }}>{detail}</span>
    </div>
  );
}

export function PairedBootFailure({ message }: { message: string }) {
  return (
    <div data-testid="paired-boot-error" style={{ padding: 24, color: '#dc2626', fontFamily: 'system-ui, sans-serif' }}>
      {M.bootFailure(message)}
    </div>
  );
}
