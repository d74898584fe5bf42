import { usePlatform, useServiceClient, type PickedFile } from '@mfe/interface';
import { useState } from 'react';
import { useFormTheme } from '../formTheme';
import { AssetDownloadControl } from './AssetDownloadControl';
import { formatBytes, uploadLimitBytes } from './assetUrls';
import type { FormInputContext, FormInputDefinition } from './formInputRegistry';
import { isRecord, nonBlankText, textOf } from './values';

export const UPLOAD_FAILED_MESSAGE = 'Falha no upload — tente novamente.';

export function uploadTooLargeMessage(limit: number): string {
  return `Arquivo maior que o limite de ${formatBytes(limit)} — escolha um arquivo menor.`;
}

function requiredSetting(field: NonNullable<FormInputContext['field']>, key: string): string {
  const value = nonBlankText(field[key]);
  if (!value) throw new Error(`[asset-upload] field '${field.key}' precisa declarar ${key}.`);
  return value;
}

function AssetUpload({ ctx }: { ctx: FormInputContext }) {
  const { View, Text, FilePicker } = usePlatform();
  const theme = useFormTheme();
  const field = ctx.field;
  if (!field) throw new Error('[asset-upload] field obrigatório.');
  const serviceId = requiredSetting(field, 'uploadServiceId');
  const uploadPath = requiredSetting(field, 'uploadPath');
  const servePath = requiredSetting(field, 'servePath');
  if (!FilePicker) throw new Error('[asset-upload] platform não provê FilePicker — shell incompatível com upload.');
  const client = useServiceClient(serviceId);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [pickedName, setPickedName] = useState('');
  const assetId = textOf(ctx.value);
  const limit = uploadLimitBytes(field.maxSizeBytes);

  const onPick = (file: PickedFile) => {
    if (file.size > limit) {
      setFailure(uploadTooLargeMessage(limit));
      return;
    }
    setBusy(true);
    setFailure(null);
    client
      .post(uploadPath, { filename: file.filename, contentType: file.contentType, dataBase64: file.dataBase64 })
      .then((answer) => {
        const record = isRecord(answer) ? answer : {};
        const id = nonBlankText(textOf(record.assetId)) ?? nonBlankText(textOf(record.id));
        if (!id) throw new Error('[asset-upload] resposta do upload não trouxe assetId/id.');
        ctx.onChange(id);
        setPickedName(file.filename);
      })
      .catch((err: unknown) => {
        console.error('[asset-upload] erro:', err);
        setFailure(UPLOAD_FAILED_MESSAGE);
      })
      .finally(() => setBusy(false));
  };

  return (
    <View style={{ display: 'flex', flexDirection: 'column', gap: theme.spacing.xs }}>
      <FilePicker
        label={busy ? 'Enviando…' : assetId ? 'Trocar arquivo' : 'Selecionar arquivo'}
        disabled={busy}
        onPick={onPick}
        style={ctx.inputStyle}
      />
      {assetId && <AssetDownloadControl serviceId={serviceId} servePath={servePath} assetId={assetId} filenameHint={pickedName} />}
      {failure && (
        <Text testID={`field-${ctx.fieldKey}-error`} style={theme.errorText}>
          {failure}
        </Text>
      )}
    </View>
  );
}

export const assetUploadInput: FormInputDefinition = { kind: 'asset-upload', render: (ctx) => <AssetUpload ctx={ctx} /> };
