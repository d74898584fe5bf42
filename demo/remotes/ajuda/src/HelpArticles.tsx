import { usePlatform } from '@mfe/interface';

import { HELP_ARTICLES } from './articles';

export interface HelpArticlesProps {
  accent: string;
  muted: string;
  border: string;
}

/** The articles themselves: their own chunk, fetched when the help centre first opens. */
export default function HelpArticles({ accent, muted, border }: HelpArticlesProps) {
  const { View, Text } = usePlatform();
  return (
    <View testID="ajuda-articles" style={{ display: 'grid', gap: 12 }}>
      {HELP_ARTICLES.map((article) => (
        <View key={article.id} testID={`ajuda-article-${article.id}`} style={{ padding: '14px 18px', borderRadius: 12, border: `1px solid ${border}`, borderLeft: `4px solid ${accent}` }}>
          <Text semanticTag="h3" style={{ margin: '0 0 6px', fontSize: 16, fontWeight: 700 }}>
            {article.title}
          </Text>
          {article.steps.map((step, index) => (
            <Text key={index} style={{ display: 'block', color: muted, fontSize: 14, lineHeight: 1.5 }}>
              {`${index + 1}. ${step}`}
            </Text>
          ))}
        </View>
      ))}
    </View>
  );
}
