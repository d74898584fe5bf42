// The till's promotion rules ("pdv-sales" /api/promotions): what the till
// applies while selling (and stores for offline use) and what the sales
// service recomputes every delivered sale with. Each change of the rules is a
// new version; a sale names the version it was priced with, so a sale made
// offline under yesterday's rules still prices the same on delivery.
import { promotionRuleProblem } from '../../till-rules/index.mjs';
import { callerOf } from './callers.mjs';

/** The promotion on the till's banner, a lunch combo and sweets in the afternoon (Brasília time). */
export const DEMO_PROMOTIONS = Object.freeze([
  {
    kind: 'combo',
    id: 'cafe-pao-de-queijo',
    label: 'Café + pão de queijo R$ 7,90',
    items: [
      { code: '3001', quantity: 1 },
      { code: '1002', quantity: 1 },
    ],
    priceCents: 790,
    window: { from: '06:00', to: '10:00' },
  },
  {
    kind: 'combo',
    id: 'coxinha-suco',
    label: 'Coxinha + suco R$ 14,00',
    items: [
      { code: '4001', quantity: 1 },
      { code: '3003', quantity: 1 },
    ],
    priceCents: 1400,
  },
  {
    kind: 'category-percent',
    id: 'doces-da-tarde',
    label: 'Doces 15% das 15h às 18h',
    category: 'Doces',
    percent: 15,
    window: { from: '15:00', to: '18:00' },
  },
]);

/** Versions kept for sales still on their way; older ones price with the current rules. */
const KEPT_VERSIONS = 50;
const MAX_RULES = 100;

/** @param {import('../server.mjs').DemoBackend} backend */
export function promotionsService(backend) {
  /** @type {Map<string, import('../../till-rules/index.mjs').PromotionRule[]>} */
  const versions = new Map();
  let serial = 0;
  let current = '';

  function publish(rules) {
    if (!Array.isArray(rules) || rules.length > MAX_RULES) throw new Error(`at most ${MAX_RULES} promotion rules`);
    for (const rule of rules) {
      const problem = promotionRuleProblem(rule);
      if (problem) throw new Error(problem);
    }
    serial += 1;
    current = `v${serial}`;
    versions.set(current, structuredClone(rules));
    while (versions.size > KEPT_VERSIONS) versions.delete(versions.keys().next().value);
    return current;
  }
  publish(DEMO_PROMOTIONS);

  /** @param {import('../server.mjs').DemoRequest} request */
  function read(request) {
    if (!callerOf(backend, request)) return [401, { message: 'Sessão expirada: entre novamente' }];
    return [200, { version: current, rules: versions.get(current) }];
  }

  return {
    /** @type {import('../server.mjs').DemoRoute[]} */
    routes: [['GET', '/__service/pdv-sales/api/promotions', read]],
    /**
     * The rules a sale priced under `version` is recomputed with (the current ones when unknown).
     * @param {unknown} version
     */
    rulesFor(version) {
      return versions.get(version) ?? versions.get(current);
    },
    get version() {
      return current;
    },
    /**
     * Publishes a new rule set (tests: none, or one window that is open now); returns its version.
     * @param {unknown[]} rules
     */
    setRules(rules) {
      return publish(rules);
    },
    reset() {
      return publish(DEMO_PROMOTIONS);
    },
  };
}
