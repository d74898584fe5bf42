import { extractFieldValue, useFunctionalDataOptional } from '@mfe/functional-runtime';
import { useNavigation, useThemeOptional } from '@mfe/interface';
import { useRef, useState, type CSSProperties, type KeyboardEvent } from 'react';

import { safeLocalPath } from '@mfe/interface';
import { readString } from '../jsonValues';
import type { WebSlotProps } from '../types';
import { listHeadline, listState, nextRowIndex } from './listRules';
import { useSlotConfig } from './useSlotConfig';

/** The ":name" parts of a route filled from a row, each percent-encoded. */
function rowRoute(template: string, row: Record<string, unknown>): string | null {
  const filled = template.replace(/:([A-Za-z0-9_]+)/g, (_, name: string) => encodeURIComponent(String(row[name] ?? '')));
  return safeLocalPath(filled);
}

export const RETRY_LABEL = 'Tentar novamente';
export const STALE_TEXT = 'Não foi possível atualizar a lista — mostrando os últimos dados recebidos.';

/**
 * The rows of the surrounding functional context in a table: `columns` are
 * field keys, a row opens `rowRoute` (click or Enter; arrows, Home and End
 * move between rows), `createRoute` offers a new record, and a search box
 * narrows the rows by the domain's searchable fields.
 */
export function FunctionalListSlot(props: WebSlotProps) {
  const config = useSlotConfig(props);
  const data = useFunctionalDataOptional();
  const theme = useThemeOptional();
  const navigation = useNavigation();
  const [active, setActive] = useState(0);
  const rowElements = useRef<(HTMLTableRowElement | null)[]>([]);
  if (!data?.ready || !data.config) return null;
  const { controller, config: domain } = data;
  const keys = Array.isArray(config.columns) ? config.columns.filter((key): key is string => typeof key === 'string') : [];
  const fields = keys.flatMap((key) => domain.fields.filter((field) => field.key === key));
  const template = readString(config.rowRoute);
  const createRoute = safeLocalPath(readString(config.createRoute));
  const name = domain.displayName.toLowerCase();
  const searchable = domain.fields.some((field) => field.searchable === true);
  const rows = controller.filteredRows;
  const state = listState({
    busy: controller.busy,
    loaded: controller.loaded,
    forbidden: controller.forbidden,
    error: controller.error,
    stale: controller.stale,
    rows: controller.rows.length,
  });
  const activeIndex = Math.min(active, Math.max(rows.length - 1, 0));

  const border = theme?.borders?.colorDefault ?? '#e5e5e5';
  const muted = theme?.colors?.textSecondary ?? '#555';
  const cell: CSSProperties = { padding: '10px 14px', borderBottom: `1px solid ${border}`, textAlign: 'left' };
  const button: CSSProperties = {
    background: theme?.colors?.primary ?? '#333',
    color: theme?.colors?.surface ?? '#fff',
    border: 'none',
    borderRadius: theme?.borders?.radiusMd ?? 8,
    padding: '8px 16px',
    cursor: 'pointer',
  };
  const retry = (
    <button type="button" data-testid="functional-list-retry" onClick={() => void controller.load()} style={{ ...button, padding: '4px 12px' }}>
      {RETRY_LABEL}
    </button>
  );

  const focusRow = (index: number) => {
    setActive(index);
    rowElements.current[index]?.focus();
  };
  const open = (row: Record<string, unknown>) => {
    const target = template ? rowRoute(template, row) : null;
    if (target) navigation.push(target);
  };
  const onRowKey = (event: KeyboardEvent, index: number, row: Record<string, unknown>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      open(row);
      return;
    }
    const next = nextRowIndex(event.key, index, rows.length);
    if (next === null) return;
    event.preventDefault();
    focusRow(next);
  };

  const headline =
    state === 'loading' ? `Carregando ${name}…` : state === 'forbidden' ? domain.displayName : listHeadline(name, rows.length, controller.rows.length);

  return (
    <div
      data-testid="functional-list"
      data-state={state}
      aria-busy={controller.busy}
      style={{ display: 'grid', gap: 12, background: theme?.colors?.surface ?? '#fff', borderRadius: theme?.borders?.radiusLg ?? 12, padding: 16 }}
    >
      <div style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center', gap: 12 }}>
        <strong data-testid="functional-list-headline">{headline}</strong>
        <div style={{ display: 'flex', gap: 12, alignItems: 'center' }}>
          {searchable && state !== 'forbidden' && (
            <input
              type="search"
              data-testid="functional-list-search"
              aria-label={`Buscar ${name}`}
              placeholder={`Buscar ${name}`}
              value={controller.searchQuery}
              onChange={(event) => controller.setSearch(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === 'ArrowDown' && rows.length > 0) {
                  event.preventDefault();
                  focusRow(0);
                }
              }}
              style={{ padding: '8px 12px', border: `1px solid ${border}`, borderRadius: theme?.borders?.radiusMd ?? 8, minWidth: 220 }}
            />
          )}
          {createRoute && (
            <button type="button" data-testid="functional-list-create" onClick={() => navigation.push(createRoute)} style={button}>
              {readString(config.createLabel) ?? '+'}
            </button>
          )}
        </div>
      </div>
      {state === 'forbidden' && (
        <div data-testid="functional-list-forbidden" role="alert" style={{ color: muted, padding: '24px 0', textAlign: 'center' }}>
          {`Sem permissão para ver ${name}.`}
        </div>
      )}
      {state === 'error' && (
        <div role="alert" style={{ display: 'flex', gap: 12, alignItems: 'center', color: theme?.colors?.error ?? '#c62828' }}>
          <span>{controller.error}</span>
          {retry}
        </div>
      )}
      {state === 'stale' && (
        <div data-testid="functional-list-stale" role="status" style={{ display: 'flex', gap: 12, alignItems: 'center', color: muted }}>
          <span>{STALE_TEXT}</span>
          {retry}
        </div>
      )}
      {state !== 'forbidden' && state !== 'error' && (
        <table role="grid" aria-label={domain.displayName} style={{ borderCollapse: 'collapse', width: '100%' }}>
          <thead>
            <tr>
              {fields.map((field) => (
                <th key={field.key} style={{ ...cell, color: muted, fontWeight: 600 }}>
                  {field.label}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {state === 'loading' && (
              <tr>
                <td colSpan={Math.max(fields.length, 1)} style={{ ...cell, color: muted }}>
                  Carregando…
                </td>
              </tr>
            )}
            {state !== 'loading' && rows.length === 0 && (
              <tr>
                <td colSpan={Math.max(fields.length, 1)} data-testid="functional-list-empty" style={{ ...cell, color: muted }}>
                  {controller.searchQuery.trim() === '' ? `Nenhum registro de ${name}.` : 'Nenhum registro corresponde à busca.'}
                </td>
              </tr>
            )}
            {rows.map((row, index) => {
              const selected = index === activeIndex;
              return (
                <tr
                  key={String(row[domain.primaryKey] ?? index)}
                  ref={(element) => {
                    rowElements.current[index] = element;
                  }}
                  role="row"
                  tabIndex={selected ? 0 : -1}
                  aria-selected={selected}
                  data-testid="functional-list-row"
                  data-id={String(row[domain.primaryKey] ?? '')}
                  onClick={() => open(row)}
                  onFocus={() => setActive(index)}
                  onKeyDown={(event) => onRowKey(event, index, row)}
                  style={{ cursor: template ? 'pointer' : 'default', outlineOffset: -2 }}
                >
                  {fields.map((field) => (
                    <td key={field.key} role="gridcell" style={cell}>
                      {controller.formatField(field.key, extractFieldValue(row, field))}
                    </td>
                  ))}
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
    </div>
  );
}
