import { createDebouncedFieldValidation, useFunctionalData, useStableByKey } from '@mfe/functional-runtime';
import { usePlatform, type PlatformStyle } from '@mfe/interface';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useFormTheme } from '../formTheme';
import { mergeStyle } from '../mergeStyle';
import { buildSubmitPayload, keepSelectedRecordKey } from './buildSubmitPayload';
import { FieldRow } from './FieldRow';
import { RECORD_STATE_TEXT } from './recordStateText';
import { isFieldVisible } from './visibility';

export const ASYNC_CHECK_DELAY_MS = 350;

export interface FunctionalFormLabels {
  submit: string;
  submitBusy?: string;
}

export interface FunctionalFormCallbacks {
  onSuccess?(): void;
  onError?(message: string): void;
}

export interface FunctionalFormProps {
  operationId: string;
  layout?: 'stacked' | 'grid-2';
  containerStyle?: PlatformStyle;
  submitStyle?: PlatformStyle | undefined;
  submitLabelStyle?: PlatformStyle;
  labels: FunctionalFormLabels;
  callbacks?: FunctionalFormCallbacks;
}

type ErrorMap = Record<string, string | null>;

const EMPTY_DRAFT: Record<string, unknown> = {};

export function FunctionalForm({ operationId, layout = 'stacked', containerStyle, submitStyle, submitLabelStyle, labels, callbacks }: FunctionalFormProps) {
  const { View, Text, Button } = usePlatform();
  // Resolved before the data, so a theme that cannot draw the form fails before the data arrives.
  const theme = useFormTheme();
  const { config, controller, ready } = useFunctionalData();
  const operation = config?.operations[operationId];

  const [submitAttempted, setSubmitAttempted] = useState(false);
  const [asyncErrors, setAsyncErrors] = useState<ErrorMap>({});
  const lastNotified = useRef<string | null>(null);
  const submitting = useRef(false);
  const callbacksRef = useRef(callbacks);
  callbacksRef.current = callbacks;

  const { resetDraft } = controller;
  useEffect(() => {
    if (ready) resetDraft();
  }, [ready, config, resetDraft]);

  useEffect(() => {
    // The controller clears its error when the next attempt starts, so the
    // memory is cleared by a success instead: the same refusal twice in a row
    // is one notification.
    const message = controller.error;
    if (message === null || message === lastNotified.current) return;
    lastNotified.current = message;
    callbacksRef.current?.onError?.(message);
  }, [controller.error]);

  // Before the fresh draft lands, an empty one is judged: a press in that
  // instant must not send an unvalidated body.
  const draft = controller.draft ?? EMPTY_DRAFT;
  const visibleFields = ready && config ? config.fields.filter((field) => isFieldVisible(field, draft)) : [];
  const syncErrors: ErrorMap = {};
  if (ready) for (const field of visibleFields) syncErrors[field.key] = controller.validateField(field.key, draft[field.key]);

  // The draft and its errors by content: an effect below runs again only when they change.
  const currentDraft = useStableByKey(draft, JSON.stringify(draft));
  const currentSyncErrors = useStableByKey(syncErrors, JSON.stringify(syncErrors));

  const { validateFieldAsync } = controller;
  // A field that is blank or already wrong is answered "no error" on the same schedule as the others.
  const uniqueness = useMemo(
    () =>
      createDebouncedFieldValidation(
        (key, input) => {
          const { value, skip } = input as { value: unknown; skip: boolean };
          return skip ? Promise.resolve(null) : validateFieldAsync(key, value);
        },
        ASYNC_CHECK_DELAY_MS,
      ),
    [validateFieldAsync],
  );
  useEffect(() => () => uniqueness.cancelAll(), [uniqueness]);
  useEffect(() => {
    if (!ready || !config) return;
    const candidates = config.fields.filter(
      (field) => isFieldVisible(field, currentDraft) && (field.validators ?? []).some((spec) => spec.type === 'uniqueness'),
    );
    for (const field of candidates) {
      const value = currentDraft[field.key];
      const blank = value === undefined || value === null || (typeof value === 'string' && value.trim() === '');
      void uniqueness.request(field.key, { value, skip: Boolean(currentSyncErrors[field.key]) || blank }).then((outcome) => {
        if (outcome.status === 'checked') setAsyncErrors((previous) => ({ ...previous, [field.key]: outcome.message }));
      });
    }
  }, [ready, config, currentDraft, currentSyncErrors, uniqueness]);

  if (!ready || !config || !operation) return null;

  // A record screen without its record says why; a blank form would invite a wrong save.
  const selection = controller.selection;
  if (selection !== null && selection.status !== 'ready') {
    return (
      <View style={containerStyle} testID="functional-record-state" data-state={selection.status} accessibilityRole="status">
        <Text style={{ ...theme.label, fontSize: theme.fontSizes.lg, textAlign: 'center' }}>{RECORD_STATE_TEXT[selection.status]}</Text>
      </View>
    );
  }

  const errorOf = (key: string) => (key in syncErrors ? (syncErrors[key] ?? asyncErrors[key] ?? null) : null);
  const hasErrors = visibleFields.some((field) => errorOf(field.key) !== null);

  const submit = async () => {
    setSubmitAttempted(true);
    // A second press while the first is still on its way must not create a second record.
    if (submitting.current || hasErrors) return;
    submitting.current = true;
    try {
      await controller.execute(operationId, keepSelectedRecordKey(config, operationId, controller.selected, buildSubmitPayload(config, draft)));
      lastNotified.current = null;
      callbacksRef.current?.onSuccess?.();
    } catch {
      // The controller's error reaches onError once.
    } finally {
      submitting.current = false;
    }
  };

  const busy = controller.busy;
  const dimmed = busy || (submitAttempted && hasErrors);
  const md = theme.spacing.md;
  return (
    <View style={containerStyle} testID={`functional-form-${operationId}`}>
      <View
        style={
          layout === 'grid-2'
            ? { display: 'flex', flexDirection: 'row', flexWrap: 'wrap', gap: md }
            : { display: 'flex', flexDirection: 'column', gap: md }
        }
      >
        {visibleFields.map((field) => (
          <View key={field.key} style={layout === 'grid-2' ? { flex: '1 1 calc(50% - 16px)', minWidth: 240 } : undefined}>
            <FieldRow
              field={field}
              controller={controller}
              error={submitAttempted ? errorOf(field.key) : null}
              inputStyle={theme.input}
              labelStyle={theme.label}
              errorStyle={theme.errorText}
            />
          </View>
        ))}
      </View>
      <Button
        testID="functional-form-submit"
        disabled={busy}
        onPress={() => void submit()}
        style={mergeStyle(
          {
            marginTop: md,
            padding: `${md}px ${md * 2}px`,
            background: theme.colors.primary,
            border: 'none',
            borderRadius: theme.radius.md,
            width: '100%',
            display: 'flex',
            justifyContent: 'center',
            alignItems: 'center',
            opacity: dimmed ? 0.6 : 1,
            cursor: busy ? 'default' : 'pointer',
          },
          submitStyle,
        )}
      >
        <Text style={mergeStyle({ color: theme.colors.surface, fontSize: theme.fontSizes.lg, fontWeight: 700 }, submitLabelStyle)}>
          {busy ? (labels.submitBusy ?? labels.submit) : labels.submit}
        </Text>
      </Button>
    </View>
  );
}
