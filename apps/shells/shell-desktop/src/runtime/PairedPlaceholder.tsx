import { usePlatform } from '@mfe/interface';
import type { PairedIdentity } from '@mfe/pairing';

const screen = {
  minHeight: '100vh',
  background: '#0f172a',
  alignItems: 'center',
  justifyContent: 'center',
  gap: 8,
  fontFamily: 'system-ui, sans-serif',
} as const;

export interface PairedPlaceholderProps {
  identity: PairedIdentity;
  /** Taken as the paired application will take it; the placeholder itself never unpairs. */
  onUnpaired: (reason: string) => void;
}

/** Stands in for the paired application: shows which tenant, theme and layout the terminal was paired to. */
export function PairedPlaceholder({ identity }: PairedPlaceholderProps) {
  const { View, Text } = usePlatform();
  const rows: [string, string, string][] = [
    ['tenant', 'paired-tenant', identity.tenantId],
    ['tema', 'paired-theme', identity.themeId],
    ['layout', 'paired-layout', identity.layoutId],
  ];
  return (
    <View testID="paired-placeholder" style={screen}>
      <Text style={{ color: '#f1f5f9', fontSize: 22, fontWeight: 700 }}>Aparelho pareado</Text>
      {rows.map(([label, testID, value]) => (
        <Text key={testID} style={{ color: '#94a3b8', fontSize: 14 }}>
          {label}: <Text testID={testID} style={{ color: '#f1f5f9' }}>{value}</Text>
        </Text>
      ))}
    </View>
  );
}
