import type { CSSProperties } from 'react';

import type { Distribution } from './distribution';

const screen: CSSProperties = {
  minHeight: '100vh',
  display: 'flex',
  alignItems: 'center',
  justifyContent: 'center',
  background: '#0f172a',
  color: '#f1f5f9',
  fontFamily: 'system-ui, sans-serif',
  fontSize: 22,
};

/** Stands in for the bootstrap gate and pairing screen. */
export function AppContent({ distribution }: { distribution: Distribution }) {
  return (
    <div data-testid="app-content" style={screen}>
      {distribution.productName}
    </div>
  );
}
