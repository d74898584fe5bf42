import { JSONPath } from 'jsonpath-plus';
import type { FunctionalFieldDefinition } from '../config/functionalConfig';

/**
 * Every match of `path` in document order, always as a list. Paths come from
 * the network: filter expressions run in jsonpath-plus's safe evaluator,
 * never through `eval`/`Function`, and a path that cannot be evaluated
 * matches nothing.
 */
export function jsonpathQuery(obj: unknown, path: string): unknown[] {
  if (obj === undefined || obj === null) return [];
  try {
    const result: unknown = JSONPath({ path, json: obj as object, wrap: true, eval: 'safe', ignoreEvalErrors: true });
    return Array.isArray(result) ? result : [];
  } catch {
    return [];
  }
}

export function jsonpathFirst(obj: unknown, path: string): unknown {
  return jsonpathQuery(obj, path)[0];
}

const MULTI_MATCH = ['[*]', '..', '?('];

/** `row[key]`, or the value its `path` reads: a list for wildcards, descent and filters. */
export function extractFieldValue(row: Record<string, unknown> | null | undefined, field: FunctionalFieldDefinition): unknown {
  if (!row) return undefined;
  if (typeof field.path !== 'string') return row[field.key];
  const path = field.path;
  if (MULTI_MATCH.some((marker) => path.includes(marker))) return jsonpathQuery(row, path);
  return jsonpathFirst(row, path);
}
