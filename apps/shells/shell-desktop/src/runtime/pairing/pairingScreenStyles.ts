import type { DesignTokens, PlatformStyle } from '@mfe/interface';

// The pairing flow runs before any theme exists: fixed neutral tones, and the
// theme's accent only when one happens to be in context.
export const NEUTRAL_ACCENT = '#334155';
export const NEUTRAL_ON_ACCENT = '#fff';

export function pairingAccent(theme: DesignTokens | null): { accent: string; onAccent: string } {
  return {
    accent: theme?.colors?.primary || NEUTRAL_ACCENT,
    onAccent: theme?.colors?.onPrimary || NEUTRAL_ON_ACCENT,
  };
}

export const fullWindow: PlatformStyle = {
  minHeight: '100vh',
  background: '#0f172a',
  alignItems: 'center',
  justifyContent: 'center',
  fontFamily: 'system-ui, sans-serif',
};

export const gateError: PlatformStyle = { ...fullWindow, padding: 32, boxSizing: 'border-box' };

export const screen: PlatformStyle = { ...gateError, gap: 24 };

export const header: PlatformStyle = { alignItems: 'center', textAlign: 'center', maxWidth: 420, gap: 8 };
export const title: PlatformStyle = { color: '#f1f5f9', fontSize: 22, fontWeight: 700 };
export const instruction: PlatformStyle = { color: '#94a3b8', fontSize: 14 };
export const hostHint: PlatformStyle = { color: '#64748b', fontSize: 12 };

export const card: PlatformStyle = {
  width: '100%',
  padding: 20,
  borderRadius: 12,
  background: '#1e293b',
  gap: 12,
  boxSizing: 'border-box',
};
export const codeCard: PlatformStyle = { ...card, maxWidth: 320 };
export const pasteCard: PlatformStyle = { ...card, maxWidth: 420 };

export const codeInput: PlatformStyle = {
  fontSize: 24,
  textAlign: 'center',
  letterSpacing: 4,
  padding: 12,
  borderRadius: 8,
  border: '1px solid #334155',
  background: '#0f172a',
  color: '#f1f5f9',
};

export function codeButton(accent: string, onAccent: string, busy: boolean): PlatformStyle {
  return {
    padding: '12px 20px',
    borderRadius: 8,
    border: 'none',
    background: accent,
    color: onAccent,
    fontWeight: 700,
    cursor: busy ? 'default' : 'pointer',
    ...(busy ? { opacity: 0.6 } : null),
  };
}

export const pasteToggle: PlatformStyle = {
  background: 'transparent',
  border: 'none',
  color: '#64748b',
  textDecoration: 'underline',
  fontSize: 13,
  cursor: 'pointer',
};

export const pasteLabel: PlatformStyle = { color: '#cbd5e1', fontSize: 13 };
export const pasteInput: PlatformStyle = { fontFamily: 'monospace', fontSize: 12 };
export const pasteButton: PlatformStyle = {
  padding: '12px 20px',
  borderRadius: 8,
  border: 'none',
  background: '#334155',
  color: '#f8fafc',
  fontWeight: 600,
};

export const errorBox: PlatformStyle = {
  maxWidth: 420,
  padding: 16,
  borderRadius: 8,
  background: 'rgba(220,38,38,0.15)',
  border: '1px solid rgba(220,38,38,0.4)',
};
export const errorText: PlatformStyle = { color: '#fca5a5', textAlign: 'center' };

export const noticeBox: PlatformStyle = {
  maxWidth: 420,
  padding: 16,
  borderRadius: 8,
  background: 'rgba(245,158,11,0.12)',
  border: '1px solid rgba(245,158,11,0.4)',
};

export const noticeText: PlatformStyle = { color: '#fcd34d', textAlign: 'center', fontSize: 14 };

export const panel: PlatformStyle = {
  border: '1px solid #334155',
  borderRadius: 8,
  padding: 12,
  gap: 4,
  maxWidth: 420,
  width: '100%',
  boxSizing: 'border-box',
};
export const panelHeading: PlatformStyle = { fontSize: 13, fontWeight: 700, color: '#94a3b8' };
export const panelButton: PlatformStyle = {
  background: 'transparent',
  border: '1px solid #334155',
  borderRadius: 6,
  color: '#cbd5e1',
  fontSize: 12,
  alignSelf: 'flex-start',
};
export const panelLine = (failed: boolean): PlatformStyle => ({ fontSize: 11, color: failed ? '#f87171' : '#64748b' });
