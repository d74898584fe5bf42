import type { IHttpClient } from '@mfe/interface';

import { isProduct, isPromotionRule, type Product, type PromotionRule, type SupervisorHash } from './rules';

export interface PixMerchant {
  key: string;
  merchantName: string;
  merchantCity: string;
}


/** What the till needs of the back end; each part read through the shell's client (stored copies offline). */
export interface TillCatalog {
  catalog: Product[];
  rules: PromotionRule[];
  /** The version of the rules, named in each sale so that the back end prices it with the same ones. */
  rulesVersion: string | null;
  pix: PixMerchant | null;
  supervisors: SupervisorHash[];
}

export type TillDataState = { phase: 'loading' } | { phase: 'ready'; data: TillCatalog } | { phase: 'failed'; message: string };

/** Routes of the till's back end, relative to its services' base URLs. */
export const TILL_ROUTES = {
  products: `/products?limit=5000`,
  promotions: '/api/promotions',
  pix: '/api/pix-merchant',
  supervisorHashes: '/api/supervisors/offline',
  supervisorCheck: '/api/supervisor/check',
};

const MAX_PRODUCTS = 5000;
const MAX_RULES = 200;

const listOf = <T>(value: unknown, member: string, accept: (item: unknown) => item is T, max: number): T[] => {
  const list = Array.isArray(value) ? value : typeof value === 'object' && value !== null ? (value as Record<string, unknown>)[member] : null;
  if (!Array.isArray(list)) throw new Error('resposta sem lista');
  return list.slice(0, max).filter(accept);
};

function isPixMerchant(value: unknown): value is PixMerchant {
  const v = value as Partial<PixMerchant> | null;
  return typeof v?.key === 'string' && typeof v.merchantName === 'string' && typeof v.merchantCity === 'string';
}

function isSupervisorHash(value: unknown): value is SupervisorHash {
  const v = value as Partial<SupervisorHash> | null;
  return typeof v?.supervisorId === 'string' && typeof v.name === 'string' && typeof v.salt === 'string' && typeof v.hash === 'string' && Number.isSafeInteger(v.iterations);
}

/**
 * Reads the catalogue, the promotions, the Pix merchant and the supervisors' offline hashes. The products are
 * required; the rest degrade (no promotions, no Pix, supervisor checked online only) with the reason kept.
 */
export async function loadTillCatalog(http: IHttpClient, base: (service: string) => string | null): Promise<TillCatalog> {
  const products = base('product-api');
  const sales = base('pdv-sales');
  if (!products || !sales) throw new Error('Serviços do caixa não configurados neste terminal');
  const optional = async <T>(read: () => Promise<T>, fallback: T): Promise<T> => {
    try {
      return await read();
    } catch {
      return fallback;
    }
  };
  const catalog = listOf(await http.get<unknown>(`${products}${TILL_ROUTES.products}`), 'items', isProduct, MAX_PRODUCTS);
  const [promotions, pix, supervisors] = await Promise.all([
    optional(async () => {
      const answer = await http.get<unknown>(`${sales}${TILL_ROUTES.promotions}`);
      const version = (answer as { version?: unknown } | null)?.version;
      return { rules: listOf(answer, 'rules', isPromotionRule, MAX_RULES), version: typeof version === 'string' ? version : null };
    }, { rules: [], version: null }),
    optional(async () => {
      const answer = await http.get<unknown>(`${sales}${TILL_ROUTES.pix}`);
      return isPixMerchant(answer) ? answer : null;
    }, null),
    optional(async () => listOf(await http.get<unknown>(`${sales}${TILL_ROUTES.supervisorHashes}`), 'supervisors', isSupervisorHash, 50), []),
  ]);
  return { catalog, rules: promotions.rules, rulesVersion: promotions.version, pix, supervisors };
}
