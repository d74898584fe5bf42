import {
  coerceFieldValue,
  getFieldType,
  getOptionLabel,
  getOptionValues,
  useFunctionalData,
  type FunctionalFieldDefinition,
} from '@mfe/functional-runtime';
import { safeLocalPath, useNavigation, usePlatform, type PlatformStyle } from '@mfe/interface';
import { useEffect, useState } from 'react';
import { ActionButton } from '../ActionButton';
import { useFormTheme } from '../formTheme';
import { getFormInput, type FormInputContext, type FormInputDefinition } from '../inputs/formInputRegistry';
import { isRecord, textOf } from '../inputs/values';
import { recordsOf, type Item } from './embeddedArrayRules';
import { setItemPathParam } from './setItemPathParam';

interface ItemAction {
  op: string;
  label: string;
}

interface Editing {
  mode: 'add' | 'edit';
  item: Item;
  index: number;
}

function subFieldsOf(field: FunctionalFieldDefinition): FunctionalFieldDefinition[] {
  const list = Array.isArray(field.subFields) ? field.subFields : [];
  const usable = list.filter((sub): sub is FunctionalFieldDefinition => isRecord(sub) && typeof sub.key === 'string');
  if (usable.length === 0) {
    throw new Error(`[backoffice-ui] embedded-collection field '${field.key}' precisa declarar subFields[] no functional config.`);
  }
  return usable;
}

export function emptyDraftForSubFields(subFields: FunctionalFieldDefinition[]): Item {
  const draft: Item = {};
  for (const sub of subFields) {
    const options = getOptionValues(sub);
    draft[sub.key] = options.length > 0 ? options[0] : getFieldType(sub.type).defaultValue();
  }
  return draft;
}

/** Fills ":name" of a front-end route from the parent key overlaid by the item. */
export function fillRoute(path: string, parentKey: string, item: Item): string {
  const values: Item = { id: parentKey, ...item };
  return path.replace(/:([A-Za-z0-9_]+)/g, (_, name: string) => {
    const value = values[name];
    return encodeURIComponent(value === undefined || value === null ? '' : textOf(value));
  });
}

function readActions(value: unknown): ItemAction[] {
  return Array.isArray(value)
    ? value.filter((a): a is ItemAction => isRecord(a) && typeof a.op === 'string' && typeof a.label === 'string' && a.op !== '' && a.label !== '')
    : [];
}

function EmbeddedCollectionInput({ ctx }: { ctx: FormInputContext }) {
  if (!ctx.field) throw new Error('[backoffice-ui] embedded-collection input requer FunctionalFieldDefinition.');
  const field = ctx.field;
  const subFields = subFieldsOf(field);
  const { View, Text } = usePlatform();
  const theme = useFormTheme();
  const navigation = useNavigation();
  const { config, controller } = useFunctionalData();
  const ops = isRecord(field.operations) ? field.operations : {};
  const opText = (key: string) => (typeof ops[key] === 'string' ? (ops[key] as string) : undefined);
  const addOp = opText('add');
  const updateOp = opText('update');
  const removeOp = opText('remove');
  const actions = readActions(ops.itemActions);
  const primaryKey = typeof field.primaryKey === 'string' && field.primaryKey !== '' ? field.primaryKey : 'id';
  const readonly = field.readonly === true || !addOp;

  const selected = controller.selected;
  const parentRaw = config && selected ? selected[config.primaryKey] : undefined;
  const parentKey = parentRaw === undefined || parentRaw === null || parentRaw === '' ? null : textOf(parentRaw);
  const items = recordsOf(selected?.[field.key]);
  const [editing, setEditing] = useState<Editing | null>(null);
  useEffect(() => setEditing(null), [parentKey]);

  const save = async (draft: Item) => {
    if (!editing || parentKey === null) return;
    const opId = editing.mode === 'add' ? addOp : updateOp;
    if (!opId) {
      setEditing(null);
      return;
    }
    const item: Item = { ...draft };
    for (const sub of subFields) if (sub.key in item) item[sub.key] = coerceFieldValue(sub, item[sub.key]);
    const params: Record<string, unknown> = { id: parentKey, item, body: item };
    if (editing.mode === 'edit' && draft[primaryKey] !== undefined && draft[primaryKey] !== null) {
      setItemPathParam(params, config, opId, primaryKey, draft[primaryKey]);
    }
    try {
      await controller.execute(opId, params);
      setEditing(null);
    } catch {
      // The editor stays open; the controller's error tells why.
    }
  };

  const remove = (item: Item) => {
    if (!removeOp || parentKey === null) return;
    const params: Record<string, unknown> = { id: parentKey };
    if (item[primaryKey] !== undefined && item[primaryKey] !== null) setItemPathParam(params, config, removeOp, primaryKey, item[primaryKey]);
    controller.execute(removeOp, params).catch(() => undefined);
  };

  const runAction = (action: ItemAction, item: Item) => {
    const operation = config?.operations[action.op];
    if (operation?.intent === 'navigate' && operation.path) {
      // The path comes from the configuration and the item from the server: only a path of this page is followed.
      const target = safeLocalPath(fillRoute(operation.path, parentKey ?? '', item));
      if (target) navigation.push(target);
      else console.warn(`[functional-form] ação '${action.op}' recusada: o destino não é um caminho local.`);
      return;
    }
    controller.execute(action.op, { id: parentKey, [primaryKey]: item[primaryKey] }).catch(() => undefined);
  };

  const { xs, sm } = theme.spacing;
  const { border } = theme.colors;
  const fontSm = theme.fontSizes.sm;
  const summaryField = subFields.find((sub) => sub.required) ?? subFields[0]!;
  const summaryOf = (item: Item) => {
    const value = item[summaryField.key];
    return value === undefined || value === null || value === '' ? '(sem rótulo)' : textOf(value);
  };

  return (
    <View style={{ display: 'flex', flexDirection: 'column', gap: xs }} testID={`embedded-${field.key}`}>
      {items.length === 0 && (
        <Text style={{ fontSize: fontSm, color: theme.colors.textSecondary }}>Nenhum item — adicione abaixo.</Text>
      )}
      {items.map((item, index) => (
        <View
          key={textOf(item[primaryKey]) || index}
          style={{
            display: 'flex',
            flexDirection: 'row',
            alignItems: 'center',
            gap: xs,
            padding: `${xs + 2}px ${sm}px`,
            background: theme.colors.surfaceMuted,
            borderRadius: theme.radius.lg,
            border: `${theme.borderWidth}px solid ${border}`,
            boxShadow: theme.shadowInset,
          }}
        >
          <Text style={{ flex: 1, fontFamily: theme.fonts.body, fontSize: fontSm, color: theme.colors.text }}>
            {summaryOf(item)}
          </Text>
          {actions.map((action) => (
            <ActionButton key={action.op} variant="ghost" label={action.label} disabled={controller.busy} onPress={() => runAction(action, item)} />
          ))}
          {!readonly && (
            <ActionButton variant="ghost" label="Editar" onPress={() => setEditing({ mode: 'edit', item: { ...item }, index })} />
          )}
          {!readonly && removeOp && <ActionButton variant="danger" label="Remover" onPress={() => remove(item)} />}
        </View>
      ))}
      {!readonly && addOp && !editing && (
        <ActionButton
          variant="ghost"
          label="+ Adicionar"
          onPress={() => setEditing({ mode: 'add', item: emptyDraftForSubFields(subFields), index: -1 })}
          style={{ alignSelf: 'flex-start', marginTop: xs }}
        />
      )}
      {editing && (
        <View
          style={{
            marginTop: sm,
            padding: sm,
            background: theme.colors.surface,
            border: `${theme.borderWidth}px solid ${border}`,
            borderRadius: theme.radius.md,
          }}
        >
          <Text
            style={{
              fontSize: fontSm,
              fontWeight: theme.fontWeights.bold,
              color: theme.colors.text,
              marginBottom: xs,
            }}
          >
            {editing.mode === 'add' ? 'Novo item' : 'Editar item'}
          </Text>
          <ItemForm
            key={`${editing.mode}-${editing.index}`}
            subFields={subFields}
            initial={editing.item}
            busy={controller.busy}
            onCancel={() => setEditing(null)}
            onSave={(draft) => void save(draft)}
          />
        </View>
      )}
    </View>
  );
}

function ItemForm({
  subFields,
  initial,
  busy,
  onCancel,
  onSave,
}: {
  subFields: FunctionalFieldDefinition[];
  initial: Item;
  busy: boolean;
  onCancel(): void;
  onSave(draft: Item): void;
}) {
  const { View, Text } = usePlatform();
  const theme = useFormTheme();
  const [draft, setDraft] = useState<Item>(initial);
  const { xs, sm } = theme.spacing;
  return (
    <View style={{ display: 'flex', flexDirection: 'column', gap: sm }}>
      {subFields
        .filter((sub) => sub.readonly !== true)
        .map((sub) => (
          <View key={sub.key} style={{ display: 'flex', flexDirection: 'column', gap: 2 }}>
            <Text
              style={{
                textTransform: 'uppercase',
                fontFamily: theme.fonts.display,
                fontSize: theme.fontSizes.xs,
                color: theme.colors.accentText,
                letterSpacing: '0.06em',
              }}
            >
              {`${sub.label}${sub.required ? ' *' : ''}`}
            </Text>
            <SubFieldEditor sub={sub} value={draft[sub.key]} inputStyle={theme.compactInput} onChange={(value) => setDraft((d) => ({ ...d, [sub.key]: value }))} />
          </View>
        ))}
      <View style={{ display: 'flex', flexDirection: 'row', gap: sm, justifyContent: 'flex-end', marginTop: xs }}>
        <ActionButton variant="ghost" label="Cancelar" disabled={busy} onPress={onCancel} />
        <ActionButton variant="primary" label="Salvar" disabled={busy} onPress={() => onSave(draft)} />
      </View>
    </View>
  );
}

function SubFieldEditor({
  sub,
  value,
  inputStyle,
  onChange,
}: {
  sub: FunctionalFieldDefinition;
  value: unknown;
  inputStyle: PlatformStyle;
  onChange(value: unknown): void;
}) {
  const kind = getFieldType(sub.type).form?.inputKind ?? 'text';
  const options = getOptionValues(sub);
  const context: FormInputContext = {
    fieldKey: sub.key,
    field: sub,
    options,
    optionItems: options.map((option) => ({ value: option, label: getOptionLabel(sub, option) })),
    value,
    onChange,
    inputStyle,
  };
  return <>{getFormInput(kind).render(context)}</>;
}

export const embeddedCollectionInput: FormInputDefinition = {
  kind: 'embedded-collection',
  render: (ctx) => <EmbeddedCollectionInput ctx={ctx} />,
};
export const embeddedAssetCollectionInput: FormInputDefinition = {
  kind: 'embedded-asset-collection',
  render: (ctx) => <EmbeddedCollectionInput ctx={ctx} />,
};
