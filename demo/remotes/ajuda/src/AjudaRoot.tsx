import { usePlatform, useThemeOptional } from '@mfe/interface';
import { lazy, Suspense } from 'react';

const HelpArticles = lazy(() => import(/* webpackChunkName: "help-articles" */ './HelpArticles'));

/** The help centre: a short heading and the articles. */
export function AjudaRoot() {
  const { View, Text } = usePlatform();
  const theme = useThemeOptional();
  const muted = theme?.colors?.textSecondary ?? '#7a6a5c';
  const accent = theme?.colors?.accent ?? '#d98b2b';
  const border = theme?.colors?.border ?? '#eadfd2';
  return (
    <View testID="ajuda-root" style={{ display: 'grid', gap: 16, maxWidth: 760 }}>
      <Text style={{ color: muted, fontSize: 14 }}>Respostas rápidas para as situações mais comuns no caixa.</Text>
      <Suspense fallback={<Text testID="ajuda-loading" style={{ color: muted }}>Carregando artigos...</Text>}>
        <HelpArticles accent={accent} muted={muted} border={border} />
      </Suspense>
    </View>
  );
}
