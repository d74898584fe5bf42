import type { Product, PromotionRule } from './rules';
import { createTillSession, type FinishedSale, type SupervisorCheck, type TillDeps } from './tillSession';

// A small bakery for the till's tests: units, a weighed cheese, a dear cake, an inactive bread, one combo.
const CATALOG: Product[] = [
  { code: '1001', barcode: '7891000100103', name: 'Pão francês', category: 'Pães', unit: 'un', priceCents: 100, active: true },
  { code: '3001', barcode: null, name: 'Café coado', category: 'Bebidas', unit: 'un', priceCents: 500, active: true },
  { code: '1002', barcode: null, name: 'Pão de queijo', category: 'Pães', unit: 'un', priceCents: 350, active: true },
  { code: '5001', barcode: '2000000050019', name: 'Queijo minas', category: 'Frios', unit: 'kg', priceCents: 4990, active: true },
  { code: '9001', barcode: null, name: 'Bolo inteiro', category: 'Doces', unit: 'un', priceCents: 6500, active: true },
  { code: '9999', barcode: null, name: 'Pão velho', category: 'Pães', unit: 'un', priceCents: 50, active: false },
];
const COMBO: PromotionRule = { kind: 'combo', id: 'cafe-pao', label: 'Café + pão de queijo', items: [{ code: '3001', quantity: 1 }, { code: '1002', quantity: 1 }], priceCents: 790 };

export function till(overrides: Partial<TillDeps> = {}) {
  const recorded: FinishedSale[] = [];
  const deps: TillDeps = {
    data: () => ({ catalog: CATALOG, rules: [COMBO] }),
    now: () => new Date('2026-12-18T12:00:00Z'),
    checkSupervisor: async (code): Promise<SupervisorCheck> => (code === '9090' ? { ok: true, supervisorId: 'op-ana', name: 'Ana Souza' } : { ok: false, message: 'Código de supervisor inválido' }),
    recordSale: async (sale) => {
      recorded.push(sale);
      return { reference: `C01-00000${recorded.length}`, totalCents: sale.priced.totalCents, changeCents: sale.settlement.changeCents };
    },
    cardTerminal: async () => ({ approved: true }),
    ...overrides,
  };
  const session = createTillSession(deps);
  const lines = () => session.getState().priced?.lines.map((line) => [line.code, line.quantity, line.totalCents]) ?? [];
  return { session, recorded, lines, message: () => session.getState().message?.text ?? null };
}

