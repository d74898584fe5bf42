import type { FunctionalConfig } from '@mfe/functional-runtime';

/** Places a sub-item's key in the operation's path parameters without ever overwriting `id`, the parent's key. */
export function setItemPathParam(
  params: Record<string, unknown>,
  config: FunctionalConfig | null,
  opId: string | undefined,
  primaryKey: string,
  itemPk: unknown,
): void {
  const operation = opId ? config?.operations[opId] : undefined;
  const itemParams = (operation?.pathParams ?? []).filter((name) => typeof name === 'string' && name !== 'id');
  if (itemParams.length === 0) {
    if (primaryKey === 'id') {
      throw new Error(
        `[functional-form] embedded-collection: a operation '${opId ?? '(sem id)'}' de sub-item com primaryKey 'id' precisa declarar pathParams[] (ex.: ['id','<itemParam>']) no functional config. Declare o path-param do item explicitamente.`,
      );
    }
    params[primaryKey] = itemPk;
    return;
  }
  for (const name of itemParams) params[name] = itemPk;
  if (primaryKey !== 'id') params[primaryKey] = itemPk;
}
