import { coerceFieldValue, getFieldValidator, type FunctionalConfig } from '@mfe/functional-runtime';
import { isFieldVisible } from './visibility';

/** The request body for a draft: visible configured fields only, sanitised, canonicalised, grouped into containers. */
export function buildSubmitPayload(config: FunctionalConfig, draft: Record<string, unknown> | null | undefined): Record<string, unknown> {
  const body: Record<string, unknown> = {};
  const containers = new Map<string, Array<{ typeCode: string; value: unknown }>>();
  for (const field of config.fields) {
    if (!isFieldVisible(field, draft)) continue;
    let value = draft ? draft[field.key] : undefined;
    const validator = field.validator ? getFieldValidator(field.validator) : undefined;
    if (validator) {
      if (validator.sanitize && value !== undefined && value !== null) value = validator.sanitize(value);
    }
    value = coerceFieldValue(field, value);
    if (!field.submitAs) {
      body[field.key] = value;
      continue;
    }
    const typeCode = field.submitAs.typeCode ?? field.validator ?? field.key;
    const items = containers.get(field.submitAs.container) ?? [];
    items.push({ typeCode, value });
    containers.set(field.submitAs.container, items);
  }
  for (const [name, items] of containers) body[name] = items;
  for (const key of Object.keys(body)) if (body[key] === undefined) delete body[key];
  return body;
}

/**
 * An operation addressed by the record key goes to the record on screen. The key
 * may be an editable field of the form, and a changed copy of it must not send the
 * update to another record.
 */
export function keepSelectedRecordKey(
  config: FunctionalConfig,
  operationId: string,
  selected: Record<string, unknown> | null | undefined,
  payload: Record<string, unknown>,
): Record<string, unknown> {
  const key = config.primaryKey;
  if (!selected || !config.operations[operationId]?.pathParams?.includes(key)) return payload;
  const current = selected[key];
  return current === undefined || current === null ? payload : { ...payload, [key]: current };
}
