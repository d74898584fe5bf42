import { usePlatform, useServiceClient } from '@mfe/interface';
import { useEffect, useState } from 'react';
import { useFormTheme } from '../formTheme';
import { safeAssetUrl } from './assetUrls';
import { isRecord, nonBlankText, textOf } from './values';

export interface AssetDownloadControlProps {
  serviceId: string;
  servePath: string;
  assetId?: string | null;
  urlField?: string;
  filenameField?: string;
  filenameHint?: string;
  label?: string;
}

interface Resolved {
  path: string;
  url: string | null;
  filename: string;
  failed: boolean;
}

/**
 * The serve endpoint answers JSON with a (pre-signed) address, not the file:
 * resolve it and show a real link, and the file name as proof an attachment exists.
 */
export function AssetDownloadControl({ serviceId, servePath, assetId, urlField, filenameField, filenameHint, label }: AssetDownloadControlProps) {
  const { View, Text, Link } = usePlatform();
  const theme = useFormTheme();
  if (!serviceId) throw new Error('[asset-download] serviceId obrigatório.');
  if (!servePath) throw new Error('[asset-download] servePath obrigatório.');
  const client = useServiceClient(serviceId);
  const urlKey = nonBlankText(urlField) ?? 'url';
  const nameKey = nonBlankText(filenameField) ?? 'filename';
  const id = assetId ?? '';
  const path = id ? servePath.replace('{assetId}', encodeURIComponent(id)) : '';
  const [resolved, setResolved] = useState<Resolved>({ path: '', url: null, filename: '', failed: false });

  useEffect(() => {
    if (!path) return undefined;
    let current = true;
    setResolved({ path, url: null, filename: '', failed: false });
    client.get(path).then(
      (answer) => {
        if (!current) return;
        const record = isRecord(answer) ? answer : {};
        const filename = textOf(record[nameKey]);
        const url = nonBlankText(record[urlKey]);
        if (!url) {
          console.error(`[asset-download] resposta do serve não trouxe '${urlKey}'.`);
          setResolved({ path, url: null, filename, failed: true });
          return;
        }
        const safe = safeAssetUrl(url);
        if (!safe) console.error('[asset-download] endereço do serve recusado (apenas https:).');
        setResolved({ path, url: safe, filename, failed: safe === null });
      },
      (err: unknown) => {
        console.error('[asset-download] serve erro:', err);
        if (current) setResolved({ path, url: null, filename: '', failed: true });
      },
    );
    return () => {
      current = false;
    };
  }, [client, path, urlKey, nameKey]);

  const fontXs = theme.fontSizes.xs;
  const secondary = theme.colors.textSecondary;
  if (!id) return <Text style={{ fontSize: fontXs, color: secondary }}>—</Text>;

  const settled = resolved.path === path;
  const name = (settled && resolved.filename) || nonBlankText(filenameHint) || '';
  const linkLabel = label ?? 'Baixar';
  let action;
  if (settled && resolved.failed) {
    action = <Text style={theme.errorText}>Falha ao baixar</Text>;
  } else if (!settled || !resolved.url) {
    action = <Text style={{ fontSize: fontXs, color: secondary }}>Carregando…</Text>;
  } else if (Link) {
    action = (
      <Link
        to={resolved.url}
        target="_blank"
        rel="noopener noreferrer"
        style={{ fontSize: fontXs, color: theme.colors.link, textDecoration: 'underline' }}
      >
        {linkLabel}
      </Link>
    );
  } else {
    action = <Text style={{ fontSize: fontXs, color: secondary }}>{resolved.url}</Text>;
  }
  return (
    <View style={{ display: 'flex', flexDirection: 'row', gap: theme.spacing.xs, alignItems: 'center' }}>
      {name && <Text style={{ fontSize: fontXs, color: theme.colors.text }}>{`📎 ${name}`}</Text>}
      {action}
    </View>
  );
}
