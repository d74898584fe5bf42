import { getFieldValidator, useFunctionalData } from '@mfe/functional-runtime';
import { usePlatform, type PlatformStyle } from '@mfe/interface';
import { useEffect, useMemo, useRef, useState } from 'react';
import { ActionButton } from '../ActionButton';
import { useFormTheme } from '../formTheme';
import type { FormInputContext, FormInputDefinition } from '../inputs/formInputRegistry';
import { isRecord, textOf } from '../inputs/values';
import {
  addLineMessage,
  countPending,
  pendingChanges,
  rebaseLocalItems,
  recordsOf,
  repeatedCodes,
  validatePending,
  visibleCatalog,
  type Item,
  type ItemKeys,
} from './embeddedArrayRules';
import { useTypeCatalog } from './useTypeCatalog';

interface Operations {
  add: string;
  update: string;
  remove: string;
}

function readOperations(ctx: FormInputContext): Operations | null {
  const field = ctx.field!;
  const ops = field.operations;
  if (!isRecord(ops)) return null;
  const { add, update, remove } = ops;
  if (typeof add !== 'string' || typeof update !== 'string' || typeof remove !== 'string') {
    throw new Error(
      `[backoffice-ui] embedded-array field '${field.key}' operations: add, update e remove são obrigatórios (ou omita o bloco operations inteiro para modo inline / subField).`,
    );
  }
  return { add, update, remove };
}

function maskFor(validatorId: string | undefined) {
  const validator = validatorId ? (getFieldValidator(validatorId) ?? null) : null;
  return {
    apply: (text: string) => (validator?.applyMask ? validator.applyMask(text) : text),
    inputMode: validator?.inputMode,
  };
}

function EmbeddedArrayInput({ ctx }: { ctx: FormInputContext }) {
  if (!ctx.field) throw new Error('[backoffice-ui] embedded-array input requer FunctionalFieldDefinition no contexto.');
  const field = ctx.field;
  const { View, Text, Input, Select, Button } = usePlatform();
  const theme = useFormTheme();
  const { config, controller } = useFunctionalData();
  const operations = readOperations(ctx);
  const catalog = useTypeCatalog(field);
  const codeKey = typeof field.itemKeyField === 'string' ? field.itemKeyField : 'typeCode';
  const valueKey = typeof field.itemValueField === 'string' ? field.itemValueField : 'value';
  const keys: ItemKeys = useMemo(() => ({ code: codeKey, value: valueKey }), [codeKey, valueKey]);

  const selected = controller.selected;
  const parentRaw = config && selected ? selected[config.primaryKey] : undefined;
  const parentKey = parentRaw === undefined || parentRaw === null || parentRaw === '' ? null : textOf(parentRaw);
  const inline = operations === null || parentKey === null;

  const serverSource = inline ? ctx.value : selected?.[field.key];
  const serverKey = JSON.stringify(recordsOf(serverSource));
  const serverItems = useMemo(() => JSON.parse(serverKey) as Item[], [serverKey]);

  const [items, setItems] = useState<Item[]>(serverItems);
  const [line, setLine] = useState({ code: '', value: '' });
  const [message, setMessage] = useState<string | null>(null);
  const seen = useRef({ parentKey, serverItems });

  // Another record resets the working copy; a refresh of the same record keeps what was not sent yet.
  useEffect(() => {
    const before = seen.current;
    if (before.parentKey === parentKey && before.serverItems === serverItems) return;
    seen.current = { parentKey, serverItems };
    setItems((local) =>
      before.parentKey !== parentKey || inline ? serverItems : rebaseLocalItems(before.serverItems, local, serverItems, keys),
    );
  }, [parentKey, serverItems, inline, keys]);

  const onChange = ctx.onChange;
  useEffect(() => {
    if (inline && JSON.stringify(items) !== serverKey) onChange(items);
  }, [inline, items, serverKey, onChange]);

  const partyType = textOf(selected?.type ?? '');
  const visible = visibleCatalog(catalog, partyType);
  const usedCodes = items.map((item) => textOf(item[keys.code]));
  const addable = visible.filter((entry) => !usedCodes.includes(entry.typeCode));
  const changes = pendingChanges(items, serverItems, keys);
  const pending = inline ? 0 : countPending(changes);
  const labelOf = (code: string) => catalog.find((entry) => entry.typeCode === code)?.label;
  const validatorOf = (code: string) => catalog.find((entry) => entry.typeCode === code)?.validator;

  const add = () => {
    const code = line.code.trim();
    const value = line.value.trim();
    const problem = addLineMessage(code, value, usedCodes);
    if (problem) {
      setMessage(problem);
      return;
    }
    setItems([...items, { [keys.code]: code, [keys.value]: value }]);
    setLine({ code: '', value: '' });
    setMessage(null);
  };

  const savingRef = useRef(false);
  const save = async () => {
    if (inline || !operations || parentKey === null || pending === 0 || savingRef.current) return;
    const repeated = repeatedCodes(serverItems, keys);
    if (repeated.length > 0) {
      setMessage(`Itens repetidos no cadastro (${repeated.join(', ')}) — corrija no servidor antes de salvar.`);
      return;
    }
    const problem = validatePending(changes, catalog, keys);
    if (problem) {
      setMessage(problem);
      return;
    }
    setMessage(null);
    savingRef.current = true;
    try {
      for (const item of changes.removals) {
        await controller.execute(operations.remove, { id: parentKey, [keys.code]: textOf(item[keys.code]) });
      }
      for (const item of changes.updates) {
        await controller.execute(operations.update, { id: parentKey, [keys.code]: textOf(item[keys.code]), body: item });
      }
      for (const item of changes.additions) {
        await controller.execute(operations.add, { id: parentKey, body: item });
      }
    } catch {
      // The controller shows why; what was not sent stays pending.
    } finally {
      savingRef.current = false;
    }
  };

  const { xs } = theme.spacing;
  const radiusLg = theme.radius.lg;
  const itemInput: PlatformStyle = { ...theme.compactInput, flex: 1, minWidth: 0 };
  const typeSelect: PlatformStyle = { ...itemInput, flex: '0 0 140px' };
  const squareButton = (color: string): PlatformStyle => ({
    minWidth: 32,
    minHeight: 32,
    padding: 0,
    borderRadius: radiusLg,
    border: `${theme.borderWidth}px solid ${theme.colors.border}`,
    background: 'transparent',
    fontSize: theme.fontSizes.md,
    color,
    cursor: 'pointer',
  });
  const rowStyle: PlatformStyle = { display: 'flex', flexDirection: 'row', gap: xs, alignItems: 'center', minWidth: 0 };
  const lineMask = maskFor(validatorOf(line.code));

  return (
    <View style={{ display: 'flex', flexDirection: 'column', gap: xs }} testID={`embedded-${field.key}`}>
      {items.length === 0 && (
        <Text style={{ fontSize: theme.fontSizes.sm, color: theme.colors.textSecondary }}>Nenhum item — adicione abaixo.</Text>
      )}
      {items.map((item, index) => {
        const code = textOf(item[keys.code]);
        const mask = maskFor(validatorOf(code));
        return (
          <View key={`${code}-${index}`} style={rowStyle} testID={`embedded-${field.key}-row-${code}`}>
            <Select options={[{ value: code, label: labelOf(code) ?? code }]} value={code} disabled style={typeSelect} />
            <Input
              value={mask.apply(textOf(item[keys.value]))}
              inputMode={mask.inputMode}
              onChangeText={(text) =>
                setItems((current) => current.map((other, position) => (position === index ? { ...other, [keys.value]: mask.apply(text) } : other)))
              }
              style={itemInput}
              testID={`embedded-${field.key}-value-${code}`}
            />
            <Button
              accessibilityLabel={`Remover ${labelOf(code) ?? code}`}
              onPress={() => setItems((current) => current.filter((_, position) => position !== index))}
              style={squareButton(theme.colors.error)}
            >
              ✕
            </Button>
          </View>
        );
      })}
      {addable.length > 0 && (
        <View
          style={{
            ...rowStyle,
            background: theme.colors.surfaceMuted,
            padding: xs + 2,
            borderRadius: radiusLg,
            marginTop: xs,
          }}
        >
          <Select
            options={[{ value: '', label: '— Tipo —' }, ...addable.map((entry) => ({ value: entry.typeCode, label: entry.label }))]}
            value={line.code}
            onValueChange={(code) => setLine((current) => ({ ...current, code }))}
            style={typeSelect}
            testID={`embedded-${field.key}-new-type`}
          />
          <Input
            value={line.value}
            placeholder="Valor"
            inputMode={lineMask.inputMode}
            onChangeText={(text) => setLine((current) => ({ ...current, value: lineMask.apply(text) }))}
            style={itemInput}
            testID={`embedded-${field.key}-new-value`}
          />
          <Button accessibilityLabel="Adicionar item" onPress={add} style={squareButton(theme.colors.success)}>
            +
          </Button>
        </View>
      )}
      {message && (
        <Text testID={`embedded-${field.key}-message`} style={theme.errorText}>
          {message}
        </Text>
      )}
      {!inline && pending > 0 && (
        <ActionButton
          testID={`embedded-${field.key}-save`}
          variant="primary"
          label={`Salvar ${field.label.toLowerCase()} (${pending})`}
          disabled={controller.busy}
          onPress={() => void save()}
          style={{ alignSelf: 'flex-start', marginTop: xs }}
        />
      )}
    </View>
  );
}

export const embeddedArrayInput: FormInputDefinition = { kind: 'embedded-array', render: (ctx) => <EmbeddedArrayInput ctx={ctx} /> };
