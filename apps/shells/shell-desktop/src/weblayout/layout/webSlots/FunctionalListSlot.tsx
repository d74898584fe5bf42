import { extractFieldValue, useFunctionalDataOptional } from '@mfe/functional-runtime';
import { useNavigation, useThemeOptional } from '@mfe/interface';

import { safeLocalPath } from '../../../runtime/screens/safeLocalPath';
import { readString } from '../jsonValues';
import type { WebSlotProps } from '../types';
import { useSlotConfig } from './useSlotConfig';

/** The ":name" parts of a route filled from a row, each percent-encoded. */
function rowRoute(template: string, row: Record<string, unknown>): string | null {
  const filled = template.replace(/:([A-Za-z0-9_]+)/g, (_, name: string) => encodeURIComponent(String(row[name] ?? '')));
  return safeLocalPath(filled);
}

/**
 * The rows of the surrounding functional context in a table: `columns` are
 * field keys, a row opens `rowRoute`, and `createRoute` offers a new record.
 */
export function FunctionalListSlot(props: WebSlotProps) {
  const config = useSlotConfig(props);
  const data = useFunctionalDataOptional();
  const theme = useThemeOptional();
  const navigation = useNavigation();
  if (!data?.ready || !data.config) return null;
  const { controller, config: domain } = data;
  const keys = Array.isArray(config.columns) ? config.columns.filter((key): key is string => typeof key === 'string') : [];
  const fields = keys.flatMap((key) => domain.fields.filter((field) => field.key === key));
  const template = readString(config.rowRoute);
  const createRoute = safeLocalPath(readString(config.createRoute));
  const border = theme?.borders?.colorDefault ?? '#e5e5e5';
  const cell = { padding: '10px 14px', borderBottom: `1px solid ${border}`, textAlign: 'left' as const };

  return (
    <div
      data-testid="functional-list"
      data-state={controller.busy ? 'loading' : controller.error ? 'error' : 'ready'}
      style={{ display: 'grid', gap: 12, background: theme?.colors?.surface ?? '#fff', borderRadius: theme?.borders?.radiusLg ?? 12, padding: 16 }}
    >
      <div style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center', gap: 12 }}>
        <strong>{`${controller.rows.length} ${domain.displayName.toLowerCase()}`}</strong>
        {createRoute && (
          <button
            type="button"
            data-testid="functional-list-create"
            onClick={() => navigation.push(createRoute)}
            style={{
              background: theme?.colors?.primary ?? '#333',
              color: theme?.colors?.surface ?? '#fff',
              border: 'none',
              borderRadius: theme?.borders?.radiusMd ?? 8,
              padding: '8px 16px',
              cursor: 'pointer',
            }}
          >
            {readString(config.createLabel) ?? '+'}
          </button>
        )}
      </div>
      {controller.error && <div role="alert" style={{ color: theme?.colors?.error ?? '#c62828' }}>{controller.error}</div>}
      <table style={{ borderCollapse: 'collapse', width: '100%' }}>
        <thead>
          <tr>
            {fields.map((field) => (
              <th key={field.key} style={{ ...cell, color: theme?.colors?.textSecondary ?? '#555', fontWeight: 600 }}>
                {field.label}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {controller.rows.map((row, index) => {
            const target = template ? rowRoute(template, row) : null;
            return (
              <tr
                key={String(row[domain.primaryKey] ?? index)}
                data-testid="functional-list-row"
                data-id={String(row[domain.primaryKey] ?? '')}
                onClick={target ? () => navigation.push(target) : undefined}
                style={{ cursor: target ? 'pointer' : 'default' }}
              >
                {fields.map((field) => (
                  <td key={field.key} style={cell}>
                    {controller.formatField(field.key, extractFieldValue(row, field))}
                  </td>
                ))}
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}
