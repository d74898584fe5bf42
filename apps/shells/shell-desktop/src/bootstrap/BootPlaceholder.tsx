const screen = {
  minHeight: '100vh',
  display: 'flex',
  alignItems: 'center',
  justifyContent: 'center',
  background: '#0f172a',
  color: '#f1f5f9',
  fontFamily: 'system-ui, sans-serif',
} as const;

/** What the window shows until the distribution gate takes over. */
export function BootPlaceholder() {
  return <div style={screen}>Carregando distribuição…</div>;
}
