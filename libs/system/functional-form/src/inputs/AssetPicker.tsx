import { usePlatform, useRuntimeConfig } from '@mfe/interface';
import { useEffect, useState } from 'react';
import { useFormTheme } from '../formTheme';
import { cssUrl, safeAssetUrl } from './assetUrls';
import type { FormInputContext, FormInputDefinition } from './formInputRegistry';
import { isRecord, joinUrl, textOf } from './values';

interface Metadata {
  id: string;
  url?: unknown;
  contentType?: unknown;
}

function AssetPicker({ ctx }: { ctx: FormInputContext }) {
  const { View, Input, Text } = usePlatform();
  const theme = useFormTheme();
  const runtime = useRuntimeConfig();
  const base = runtime.services?.['asset-api'] ?? runtime.env?.['asset-api-url'] ?? '';
  const id = textOf(ctx.value).trim();
  const [metadata, setMetadata] = useState<Metadata | null>(null);

  useEffect(() => {
    if (!id || !base) return undefined;
    let current = true;
    fetch(joinUrl(base, `/asset/v1/assets/${encodeURIComponent(id)}`))
      .then(async (response) => (response.ok ? ((await response.json()) as unknown) : null))
      .then(
        (answer) => {
          if (current && isRecord(answer)) setMetadata({ id, url: answer.url, contentType: answer.contentType });
        },
        () => undefined,
      );
    return () => {
      current = false;
    };
  }, [id, base]);

  // Metadata of a previous id never describes this one.
  const own = metadata && metadata.id === id ? metadata : null;
  const preview =
    safeAssetUrl(own?.url, { allowDataImage: true }) ??
    (base && id ? safeAssetUrl(joinUrl(base, `/asset/v1/assets/${encodeURIComponent(id)}/rendition?size=thumb`)) : null);
  const isImage = typeof own?.contentType === 'string' ? own.contentType.startsWith('image/') : true;

  return (
    <View style={{ display: 'flex', flexDirection: 'column', gap: theme.spacing.xs }}>
      <Input
        value={textOf(ctx.value)}
        placeholder="assetId (cole o ID do asset-manager)"
        onChangeText={(text) => ctx.onChange(text)}
        style={ctx.inputStyle}
        testID={`field-${ctx.fieldKey}`}
      />
      {id && isImage && preview ? (
        <View
          testID={`field-${ctx.fieldKey}-preview`}
          style={{
            width: 96,
            height: 96,
            backgroundImage: cssUrl(preview),
            backgroundSize: 'cover',
            backgroundPosition: 'center',
            borderRadius: theme.radius.md - 2,
            border: `${theme.borderWidth}px solid ${theme.colors.border}`,
            background: undefined,
            backgroundColor: theme.colors.surfaceMuted,
          }}
        />
      ) : id ? (
        <Text style={{ fontSize: theme.fontSizes.xs, color: theme.colors.textSecondary }}>
          {`Asset: ${id}`}
        </Text>
      ) : null}
    </View>
  );
}

export const assetPickerInput: FormInputDefinition = { kind: 'asset-picker', render: (ctx) => <AssetPicker ctx={ctx} /> };
