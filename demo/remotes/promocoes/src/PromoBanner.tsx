import { usePlatform, useThemeOptional } from '@mfe/interface';

export interface PromoBannerProps {
  /** The slot's own configuration from the layout. */
  config?: { title?: unknown; text?: unknown };
}

const text = (value: unknown, fallback: string) => (typeof value === 'string' && value.trim() !== '' ? value : fallback);

export function PromoBanner({ config }: PromoBannerProps) {
  const { View, Text } = usePlatform();
  const theme = useThemeOptional();
  const accent = theme?.colors.accent ?? '#d98b2b';
  return (
    <View
      testID="promo-banner"
      accessibilityRole="note"
      style={{ display: 'flex', flexDirection: 'row', alignItems: 'center', gap: 14, padding: '12px 18px', borderRadius: 14, background: `linear-gradient(90deg, ${accent}, #f3c37a)`, color: '#2b1d12' }}
    >
      <Text aria-hidden="true" style={{ fontSize: 28 }}>
        ☕
      </Text>
      <View style={{ display: 'flex', flexDirection: 'column' }}>
        <Text style={{ fontWeight: 800, fontSize: 16 }}>{text(config?.title, 'Promoção do dia')}</Text>
        <Text style={{ fontSize: 14 }}>{text(config?.text, 'Café coado + pão de queijo por R$ 7,90 até as 10h')}</Text>
      </View>
    </View>
  );
}
