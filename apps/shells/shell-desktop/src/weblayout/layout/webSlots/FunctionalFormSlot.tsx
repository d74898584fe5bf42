import { FunctionalForm } from '@mfe/functional-form';
import { useFunctionalDataOptional } from '@mfe/functional-runtime';
import { useNavigation, useThemeOptional } from '@mfe/interface';
import { useShellNotification } from '@mfe/shell-messages';
import type { CSSProperties } from 'react';

import { safeLocalPath } from '@mfe/interface';
import { asRecord, readString, readStyle } from '../jsonValues';
import type { WebSlotProps } from '../types';
import { useSlotConfig } from './useSlotConfig';

export function missingSubmitLabelMessage(operationId: string): string {
  return `[functional-form-slot] submit label não declarado: nem props.submit.label nem operation '${operationId}'.label foram providos. O slot não carrega copy default — declare no screen JSON ou no functional config.`;
}

/** A form page for one operation of the surrounding functional context. */
export function FunctionalFormSlot(props: WebSlotProps) {
  const config = useSlotConfig(props);
  const data = useFunctionalDataOptional();
  const theme = useThemeOptional();
  const navigation = useNavigation();
  const notify = useShellNotification();

  const operationId = readString(config.operationId) ?? 'create';
  const operation = data?.config?.operations[operationId];
  if (!data?.ready || !operation) return null;

  const hero = asRecord(config.hero);
  const form = asRecord(config.form);
  const submit = asRecord(config.submit);
  const submitLabel = readString(submit.label) ?? readString(operation.label);
  if (!submitLabel) throw new Error(missingSubmitLabelMessage(operationId));
  const busyLabel = readString(submit.busyLabel) ?? submitLabel;

  const title = readString(hero.title);
  const subtitle = readString(hero.subtitle);
  const gap = theme?.spacing?.md ?? 16;
  const containerStyle: CSSProperties = {
    ...(readStyle(form.style) ?? {
      maxWidth: 640,
      margin: '32px auto',
      padding: 32,
      background: theme?.colors?.surface ?? '#ffffff',
      borderRadius: theme?.borders?.radiusMd ?? 8,
    }),
    gap,
  };

  const onSuccess = () => {
    if (operation.successMessage) notify.success(operation.successMessage);
    if (operation.successRedirect) {
      const target = safeLocalPath(operation.successRedirect);
      if (target) navigation.push(target);
      else console.warn('[functional-form-slot] successRedirect recusado (não é um caminho local):', operation.successRedirect);
    }
  };

  return (
    <>
      {(title || subtitle) && (
        <section style={readStyle(hero.style) ?? { padding: '64px 24px', textAlign: 'center' }}>
          {title && <h1 style={readStyle(hero.titleStyle) ?? { margin: 0, fontSize: 36, fontWeight: 800 }}>{title}</h1>}
          {subtitle && <p style={readStyle(hero.subtitleStyle) ?? { marginTop: 8 }}>{subtitle}</p>}
        </section>
      )}
      <FunctionalForm
        operationId={operationId}
        layout={form.layout === 'grid-2' ? 'grid-2' : 'stacked'}
        labels={{ submit: submitLabel, submitBusy: busyLabel }}
        containerStyle={containerStyle}
        submitStyle={readStyle(submit.style)}
        callbacks={{ onSuccess, onError: (message) => notify.error(message) }}
      />
    </>
  );
}
