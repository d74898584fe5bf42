import { appendFilter, functionalConfigUrl, useFunctionalConfig } from '@mfe/functional-runtime';
import { usePlatform, useRuntimeConfig, useServiceClient, type SelectOption } from '@mfe/interface';
import { useEffect, useState } from 'react';
import type { FormInputContext, FormInputDefinition } from './formInputRegistry';
import { isRecord, textOf } from './values';

type CatalogKind = 'select-from-flow' | 'reference';

interface CatalogKeys {
  domain: string;
  valueField: string;
  displayField: string;
  filter: Record<string, string>;
}

function readKeys(kind: CatalogKind, ctx: FormInputContext): CatalogKeys {
  const field = ctx.field;
  if (!field) throw new Error(`[${kind}] field obrigatório.`);
  const text = (value: unknown) => (typeof value === 'string' && value !== '' ? value : undefined);
  if (kind === 'select-from-flow') {
    const domain = text(field.flowRef);
    if (!domain) throw new Error(`[select-from-flow] field '${field.key}' precisa declarar flowRef.`);
    return { domain, valueField: text(field.valueField) ?? 'code', displayField: text(field.displayField) ?? 'name', filter: {} };
  }
  const domain = text(field.referenceDomain);
  if (!domain) throw new Error(`[reference] field '${field.key}' precisa declarar referenceDomain.`);
  const displayField = text(field.displayField);
  if (!displayField) throw new Error(`[reference] field '${field.key}' precisa declarar displayField.`);
  const filter: Record<string, string> = {};
  if (isRecord(field.filter)) {
    for (const [key, value] of Object.entries(field.filter)) if (value !== null && value !== undefined) filter[key] = textOf(value);
  }
  return { domain, valueField: text(field.valueField) ?? 'id', displayField, filter };
}

interface ListState {
  path: string;
  rows: Record<string, unknown>[] | null;
  failed: boolean;
}

/** A select whose options are another domain's list rows. */
function CatalogSelect({ ctx, kind }: { ctx: FormInputContext; kind: CatalogKind }) {
  const { Select } = usePlatform();
  const keys = readKeys(kind, ctx);
  const base = useRuntimeConfig().env?.['config-manager-url'];
  if (!base) throw new Error(`[${kind}] runtime env 'config-manager-url' ausente — verifique buildWebRuntimeConfig.`);
  const { config, loading, error } = useFunctionalConfig(functionalConfigUrl(base, keys.domain));
  const client = useServiceClient(config?.serviceId ?? '');
  const list = config?.operations.list;
  const filterKey = JSON.stringify(keys.filter);
  const path = list && list.method === 'GET' && list.path ? appendFilter(list.path, JSON.parse(filterKey) as Record<string, string>) : '';
  const [state, setState] = useState<ListState>({ path: '', rows: null, failed: false });

  useEffect(() => {
    if (!path) return undefined;
    let current = true;
    setState({ path, rows: null, failed: false });
    client.get(path).then(
      (answer) => {
        if (current) setState({ path, rows: Array.isArray(answer) ? answer.filter(isRecord) : [], failed: false });
      },
      (err: unknown) => {
        console.error(`[${kind}] list erro:`, err);
        if (current) setState({ path, rows: null, failed: true });
      },
    );
    return () => {
      current = false;
    };
  }, [client, path, kind]);

  const value = textOf(ctx.value);
  if (!config) {
    const label = loading ? 'Carregando…' : error ? 'Erro ao carregar' : '—';
    return <Select options={[{ value, label }]} value={value} disabled style={ctx.inputStyle} testID={`field-${ctx.fieldKey}`} />;
  }
  if (!path) {
    throw new Error(`[${kind}] flow '${config.domain}' precisa declarar operations.list com method GET e path.`);
  }

  let options: SelectOption[];
  const settled = state.path === path;
  if (settled && state.failed) options = [{ value: '', label: 'Erro ao carregar' }];
  else if (!settled || state.rows === null) options = [{ value: '', label: 'Carregando…' }];
  else if (state.rows.length === 0) options = [{ value: '', label: '— Nenhum cadastrado —' }];
  else {
    options = [{ value: '', label: '—' }];
    for (const row of state.rows) {
      const raw = kind === 'select-from-flow' ? (row[keys.valueField] ?? row.code ?? row.id) : row[keys.valueField];
      const optionValue = textOf(raw);
      options.push({ value: optionValue, label: textOf(row[keys.displayField] ?? raw) });
    }
  }
  return (
    <Select
      options={options}
      value={value}
      onValueChange={(chosen) => ctx.onChange(chosen)}
      style={ctx.inputStyle}
      testID={`field-${ctx.fieldKey}`}
    />
  );
}

export const selectFromFlowInput: FormInputDefinition = {
  kind: 'select-from-flow',
  render: (ctx) => <CatalogSelect ctx={ctx} kind="select-from-flow" />,
};
export const referenceInput: FormInputDefinition = { kind: 'reference', render: (ctx) => <CatalogSelect ctx={ctx} kind="reference" /> };
