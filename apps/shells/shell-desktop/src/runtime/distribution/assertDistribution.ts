import { parseQuietHours } from '../update/quietHours';
import type { Distribution } from './distributionTypes';

const REQUIRED_TEXT_FIELDS = ['distId', 'productName', 'identifier', 'deeplinkScheme'] as const;

type Loose = Record<string, unknown>;

function isObject(value: unknown): value is Loose {
  return typeof value === 'object' && value !== null;
}

function isFilledText(value: unknown): value is string {
  return typeof value === 'string' && value !== '';
}

/** Fail-fast validation; returns a fresh record holding only the known fields. */
export function assertDistribution(raw: unknown): Distribution {
  if (!isObject(raw)) throw new Error('distribution.json inválido: não é um objeto');
  for (const key of REQUIRED_TEXT_FIELDS) {
    if (!isFilledText(raw[key])) throw new Error(`distribution.json inválido: campo "${key}" obrigatório`);
  }
  const window = raw.window;
  if (!isObject(window) || !isFilledText(window.title) || typeof window.width !== 'number' || typeof window.height !== 'number') {
    throw new Error('distribution.json inválido: campo "window.{title,width,height}" obrigatório');
  }
  const pairing = raw.pairing;
  if (!isObject(pairing) || typeof pairing.host !== 'string' || !pairing.host.startsWith('https://')) {
    throw new Error('distribution.json inválido: "pairing.host" deve ser URL HTTPS absoluta');
  }
  if (!isObject(raw.icons)) throw new Error('distribution.json inválido: campo "icons" obrigatório');

  const validatedPairing: Distribution['pairing'] = { host: pairing.host };
  if (typeof pairing.channelHint === 'string') validatedPairing.channelHint = pairing.channelHint;
  const updates = raw.updates === undefined ? undefined : assertUpdates(raw.updates);
  return {
    ...(updates ? { updates } : {}),
    distId: raw.distId as string,
    productName: raw.productName as string,
    identifier: raw.identifier as string,
    icons: raw.icons as Record<string, string>,
    window: { title: window.title, width: window.width, height: window.height },
    pairing: validatedPairing,
    deeplinkScheme: raw.deeplinkScheme as string,
  };
}

const QUIET_HOURS_FORMAT = 'distribution.json inválido: "updates.quietHours" deve ser "HH:MM-HH:MM" (hora local) ou null';

function assertUpdates(updates: unknown): NonNullable<Distribution['updates']> {
  if (!isObject(updates) || !('quietHours' in updates)) throw new Error(QUIET_HOURS_FORMAT);
  if (updates.quietHours === null) return { quietHours: null };
  const quietHours = typeof updates.quietHours === 'string' ? parseQuietHours(updates.quietHours) : null;
  if (quietHours === null) throw new Error(QUIET_HOURS_FORMAT);
  return { quietHours };
}
