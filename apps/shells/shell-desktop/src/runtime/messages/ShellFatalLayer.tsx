import { useShellErrors } from '@mfe/shell-messages';
import type { CSSProperties } from 'react';

// Fixed colours: the layer must be drawable when the theme itself failed.
const overlay: CSSProperties = {
  position: 'fixed',
  inset: 0,
  zIndex: 100000,
  background: '#0f172a',
  color: '#f1f5f9',
  display: 'flex',
  flexDirection: 'column',
  alignItems: 'center',
  justifyContent: 'center',
  padding: 32,
  fontFamily: 'system-ui, -apple-system, Segoe UI, sans-serif',
  boxSizing: 'border-box',
};
const scrollArea: CSSProperties = { maxHeight: '100%', width: '100%', overflowY: 'auto' };
const column: CSSProperties = { display: 'flex', flexDirection: 'column', alignItems: 'center', paddingBottom: 24 };
const title: CSSProperties = { fontSize: 22, fontWeight: 700, marginBottom: 16, textAlign: 'center', maxWidth: 520 };
const message: CSSProperties = { fontSize: 15, lineHeight: 1.5, textAlign: 'center', maxWidth: 520, color: '#e2e8f0' };
const note: CSSProperties = {
  marginTop: 20,
  fontSize: 13,
  color: '#94a3b8',
  textAlign: 'center',
  maxWidth: 520,
  whiteSpace: 'pre-line',
};
const labelUnderHint: CSSProperties = { ...note, marginTop: 8, opacity: 0.85 };
const labelAlone: CSSProperties = { ...note, opacity: 0.85 };
const button: CSSProperties = {
  marginTop: 28,
  padding: '10px 20px',
  fontSize: 14,
  fontWeight: 600,
  border: 'none',
  borderRadius: 8,
  background: '#334155',
  color: '#f8fafc',
  cursor: 'pointer',
};

export interface ShellFatalLayerProps {
  shellLabel: string;
  primaryActionLabel: string;
  onPrimaryAction: () => void;
}

/** Covers the window while a fatal state is set; draws nothing otherwise. */
export function ShellFatalLayer({ shellLabel, primaryActionLabel, onPrimaryAction }: ShellFatalLayerProps) {
  const { fatal } = useShellErrors();
  if (!fatal) return null;
  return (
    <div role="alertdialog" aria-label={fatal.title} data-testid="shell-fatal-layer" style={overlay}>
      <div style={scrollArea}>
        <div style={column}>
          <div style={title}>{fatal.title}</div>
          <div style={message}>{fatal.message}</div>
          {fatal.hint ? (
            <>
              <div style={note}>{fatal.hint}</div>
              <div style={labelUnderHint}>{shellLabel}</div>
            </>
          ) : (
            <div style={labelAlone}>{shellLabel}</div>
          )}
          <button type="button" style={button} onClick={onPrimaryAction}>
            {primaryActionLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
