import {
  FUNCTIONAL_OPERATION_METHODS,
  type FunctionalConfig,
  type FunctionalOperationMethod,
} from './functionalConfig';

/**
 * Checks, on arrival, every member of a configuration document that the
 * runtime reads, so that a malformed document from the network fails here
 * with a message naming the member instead of as a TypeError inside a render.
 * Members the runtime does not read are not checked, and every extra member
 * is kept: the result is the document itself.
 */
export function parseFunctionalConfig(raw: unknown, source = 'functional-config'): FunctionalConfig {
  const fail = (where: string, what: string): never => {
    throw new Error(`[functional-runtime] ${source} inválido: ${where} ${what}.`);
  };

  if (!isRecord(raw)) return fail('o documento', 'deve ser um objeto JSON');
  if (raw.domain !== undefined && typeof raw.domain !== 'string') fail('domain', 'deve ser texto');
  if (typeof raw.serviceId !== 'string') fail('serviceId', 'deve ser texto');
  if (typeof raw.primaryKey !== 'string' || raw.primaryKey === '') fail('primaryKey', 'deve ser texto não vazio');

  if (!Array.isArray(raw.fields)) fail('fields', 'deve ser uma lista');
  (raw.fields as unknown[]).forEach((field, index) => {
    const where = `fields[${index}]`;
    if (!isRecord(field)) return fail(where, 'deve ser um objeto');
    for (const key of ['key', 'label', 'type'] as const) {
      if (typeof field[key] !== 'string') fail(`${where}.${key}`, 'deve ser texto');
    }
    if (field.path !== undefined && typeof field.path !== 'string') fail(`${where}.path`, 'deve ser texto');
    if (field.options !== undefined) {
      if (!Array.isArray(field.options)) fail(`${where}.options`, 'deve ser uma lista');
      (field.options as unknown[]).forEach((option, optionIndex) => {
        const ok =
          typeof option === 'string' ||
          (isRecord(option) && typeof option.value === 'string' && typeof option.label === 'string');
        if (!ok) fail(`${where}.options[${optionIndex}]`, 'deve ser texto ou {value, label} de texto');
      });
    }
    if (field.validate !== undefined && !isRecord(field.validate)) fail(`${where}.validate`, 'deve ser um objeto');
    if (field.validator !== undefined && typeof field.validator !== 'string') fail(`${where}.validator`, 'deve ser texto');
    if (field.validators !== undefined) {
      if (!Array.isArray(field.validators)) fail(`${where}.validators`, 'deve ser uma lista');
      (field.validators as unknown[]).forEach((spec, specIndex) => {
        if (!isRecord(spec) || typeof spec.type !== 'string') {
          fail(`${where}.validators[${specIndex}].type`, 'deve ser texto');
        }
      });
    }
    return undefined;
  });

  if (!isRecord(raw.operations)) fail('operations', 'deve ser um objeto');
  for (const [id, operation] of Object.entries(raw.operations as Record<string, unknown>)) {
    const where = `operations.${id}`;
    if (!isRecord(operation)) {
      fail(where, 'deve ser um objeto');
      continue;
    }
    if (!FUNCTIONAL_OPERATION_METHODS.includes(operation.method as FunctionalOperationMethod)) {
      fail(`${where}.method`, `deve ser um de ${FUNCTIONAL_OPERATION_METHODS.join(', ')}`);
    }
    if (typeof operation.path !== 'string') fail(`${where}.path`, 'deve ser texto');
    if (isUnsafeOperationPath(operation.path as string)) {
      fail(`${where}.path`, 'deve ser relativo ao serviço (URLs absolutas levariam o token para outro servidor)');
    }
    if (operation.serviceId !== undefined && typeof operation.serviceId !== 'string') {
      fail(`${where}.serviceId`, 'deve ser texto');
    }
    if (operation.queryParams !== undefined) {
      if (!isRecord(operation.queryParams)) fail(`${where}.queryParams`, 'deve ser um objeto');
      for (const [name, hint] of Object.entries(operation.queryParams as Record<string, unknown>)) {
        if (typeof hint !== 'string') fail(`${where}.queryParams.${name}`, 'deve ser texto');
      }
    }
    if (operation.defaultParams !== undefined && !isRecord(operation.defaultParams)) {
      fail(`${where}.defaultParams`, 'deve ser um objeto');
    }
  }

  if (raw.cache !== undefined && raw.cache !== null && !isRecord(raw.cache)) fail('cache', 'deve ser um objeto');
  return raw as FunctionalConfig;
}

/**
 * A path that would leave the service's base URL once resolved against it:
 * an absolute URL ("https://x/…", also after leading slashes, which the
 * service client strips), or anything with white space, control characters
 * or backslashes, which the URL parser drops or reads as slashes ("\\x",
 * " //x").
 */
export function isUnsafeOperationPath(path: string): boolean {
  if (/[\u0000-\u0020\u007f\\]/.test(path)) return true;
  return /^[a-z][a-z\d+.-]*:/i.test(path.replace(/^\/+/, ''));
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}
