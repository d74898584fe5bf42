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

/** Over the login screen: why the shell signed the operator out. */
export function PairedSessionNotice({ message }: { message: string }) {
  return (
    <div
      data-testid="operator-session-notice"
      role="alert"
      style={{
        position: 'fixed',
        // Below the shell's header bar, above the login form.
        top: 72,
        left: '50%',
        transform: 'translateX(-50%)',
        zIndex: 900,
        maxWidth: 560,
        padding: '10px 18px',
        borderRadius: 10,
        background: '#fff7e6',
        border: '1px solid #f0c36d',
        color: '#5c3b00',
        boxShadow: '0 6px 18px rgba(40,20,0,0.12)',
        fontFamily: 'system-ui, sans-serif',
        fontSize: 14,
        lineHeight: 1.4,
        textAlign: 'center',
      }}
    >
      {message}
    </div>
  );
}
