import type { CSSProperties } from 'react';

const loadingScreen: CSSProperties = {
  position: 'fixed',
  inset: 0,
  display: 'flex',
  alignItems: 'center',
  justifyContent: 'center',
  background: '#0f172a',
  color: '#f1f5f9',
  fontFamily: 'system-ui, sans-serif',
};
const failureScreen: CSSProperties = {
  ...loadingScreen,
  flexDirection: 'column',
  padding: 32,
  boxSizing: 'border-box',
};
const failureTitle: CSSProperties = { color: '#f87171', fontSize: 18, marginBottom: 12 };
const failureMessage: CSSProperties = { color: '#e2e8f0', textAlign: 'center', maxWidth: 480 };

export function DistributionLoading() {
  return <div style={loadingScreen}>Carregando distribuição…</div>;
}

export function DistributionFailure({ message }: { message: string }) {
  return (
    <div role="alert" style={failureScreen}>
      <div style={failureTitle}>Falha ao carregar distribution.json</div>
      <div data-testid="distribution-error" style={failureMessage}>
        {message}
      </div>
    </div>
  );
}
