// The till's sales service ("pdv-sales"): records a finished sale. A terminal
// delivers its sales with the device's token and names the operator in the
// body (the operator's own session may be long over by delivery time); an
// operator's token is accepted too. The "Idempotency-Key" header makes a
// retried delivery return the first answer instead of a second sale. With a
// state directory the sales and the answers by key live in a file, so a
// restart of the back end loses none.
//
// Nothing the terminal computed is taken on trust: every sale is priced again
// with the shared till rules, from the catalogue as it was when the sale was
// made and the promotion rules the sale names, and a sale whose total, discount or payments do not agree is
// refused (422) with the figures of both sides; the terminal's outbox keeps
// it parked for attention.
//
// POST /api/sales
//   { operatorId, shiftId?, reference?, soldAt?, promotionsVersion?,
//     items: [{ code, quantity }], payments?: [{ method, amountCents }],
//     totalCents, discountCents? }
//   → 201 { number, totalCents, discountCents, changeCents, shiftId }
import { createHash } from 'node:crypto';
import { mkdirSync } from 'node:fs';
import path from 'node:path';

import { formatMoney, priceSale, settlePayments } from '../../till-rules/index.mjs';
import { bodyObject, namedOperator } from './callers.mjs';
import { appendJsonLine, readJsonLines } from './stateFiles.mjs';

/**
 * A recorded sale, as the sales file keeps it.
 * @typedef {{
 *   number: string;
 *   operatorId: string;
 *   deviceId: string | null;
 *   shiftId: string | null;
 *   reference: string | null;
 *   idempotencyKey: string | null;
 *   items: import('../../till-rules/index.mjs').PricedLine[];
 *   grossCents: number;
 *   discountCents: number;
 *   totalCents: number;
 *   clientTotalCents: number;
 *   payments: import('../../till-rules/index.mjs').Payment[] | null;
 *   changeCents: number;
 *   promotionsVersion: string | null;
 *   soldAt: string;
 *   receivedAt: string;
 *   firstAnswer: { fingerprint: string; status: number; body: unknown };
 * }} DemoSale
 */

const MAX_KEY_LENGTH = 200;
const MAX_REFUSALS_KEPT = 100;
/** How far a sale's own time may lie from the back end's clock: a week offline, a few minutes of clock drift. */
const MAX_SALE_AGE_MS = 7 * 24 * 60 * 60 * 1000;
const MAX_CLOCK_AHEAD_MS = 5 * 60 * 1000;

/** The items of a body as `{ code, quantity }` (terminals of the first version sent `sku`). */
function itemsOf(body) {
  if (!Array.isArray(body.items)) return body.items;
  return body.items.map((item) => ({ code: String(item?.code ?? item?.sku ?? ''), quantity: item?.quantity }));
}

/** @param {import('../server.mjs').DemoBackend} backend */
export function salesService(backend) {
  const file = backend.stateDir ? path.join(backend.stateDir, 'sales.jsonl') : null;
  if (file) mkdirSync(path.dirname(file), { recursive: true });
  /** @type {DemoSale[]} */
  const sales = readJsonLines(file, 'sales');
  // The first answer of every key, rebuilt from the log: each sale carries its key, fingerprint and answer.
  const answers = new Map(sales.filter((sale) => sale.idempotencyKey).map((sale) => [sale.idempotencyKey, sale.firstAnswer]));
  /** @type {Array<{ at: string; reference: string | string[] | null; message: string }>} */
  const refusals = [];
  let forced = null;
  let replays = 0;
  let conflicts = 0;

  /** Who sells: the operator of an operator token, or the operator the device names. */
  function seller(request) {
    const operator = backend.service.auth.bearerOperator(request);
    if (operator) {
      return operator.permissions.includes('pdv.venda') ? { operator } : { answer: [403, { message: 'Operador sem permissão de venda' }] };
    }
    const device = backend.bearerDevice(request);
    if (!device) return { answer: [401, { message: 'Operador não identificado' }] };
    const named = namedOperator(backend, request.body?.operatorId);
    if (!named) return { answer: [422, { message: 'Venda sem operador identificado' }] };
    if (!named.permissions.includes('pdv.venda')) return { answer: [422, { message: `Operador ${named.id} sem permissão de venda` }] };
    return { operator: named, device };
  }

  /** When the sale was made, for the promotion windows: its own time when plausible. */
  function saleTime(body) {
    if (body.soldAt === undefined || body.soldAt === null) return { at: new Date(backend.now()) };
    const at = typeof body.soldAt === 'string' ? new Date(body.soldAt) : new Date(Number.NaN);
    const age = backend.now() - at.getTime();
    if (Number.isNaN(age) || age > MAX_SALE_AGE_MS || age < -MAX_CLOCK_AHEAD_MS) return { error: 'Data da venda inválida' };
    return { at };
  }

  /** The sale as the back end prices it, or the reason it is refused. */
  function check(body, who) {
    const time = saleTime(body);
    if (time.error) return { error: time.error };
    const rules = backend.service.promotions.rulesFor(body.promotionsVersion);
    // The prices of the moment of the sale: a price changed while the sale waited offline does not refuse it.
    const priced = priceSale(itemsOf(body), backend.service.products.catalogAt(time.at), rules, time.at);
    if ('error' in priced) return { error: priced.error };
    if (!Number.isSafeInteger(body.totalCents)) return { error: 'Venda sem o total do terminal' };
    if (body.totalCents !== priced.totalCents) {
      return { error: `Total da venda diferente do calculado pela central: terminal ${formatMoney(body.totalCents)}, central ${formatMoney(priced.totalCents)}` };
    }
    if (body.discountCents !== undefined && body.discountCents !== priced.discountCents) {
      const given = Number.isSafeInteger(body.discountCents) ? formatMoney(body.discountCents) : 'inválido';
      return { error: `Desconto da venda diferente do calculado pela central: terminal ${given}, central ${formatMoney(priced.discountCents)}` };
    }
    let settlement = null;
    if (body.payments !== undefined) {
      settlement = settlePayments(priced.totalCents, body.payments);
      if ('error' in settlement) return { error: settlement.error };
      if (!settlement.covered) return { error: `Valor recebido menor que o total: faltam ${formatMoney(settlement.remainingCents)}` };
    }
    let shiftId = null;
    if (body.shiftId !== undefined && body.shiftId !== null) {
      const problem = backend.service.shifts.saleProblem(body.shiftId, who);
      if (problem) return { error: problem };
      shiftId = body.shiftId;
    }
    return { priced, settlement, shiftId, at: time.at };
  }

  function refuse(request, message) {
    refusals.push({ at: new Date(backend.now()).toISOString(), reference: request.headers['x-local-reference'] ?? null, message });
    if (refusals.length > MAX_REFUSALS_KEPT) refusals.shift();
    return [422, { message }];
  }

  function record(request) {
    if (forced === 'hang') return undefined;
    if (forced !== null) return [forced, { message: 'Serviço de vendas indisponível' }];
    const who = seller(request);
    if (who.answer) return who.answer;

    const key = request.headers['idempotency-key'];
    if (key !== undefined && (typeof key !== 'string' || key.length === 0 || key.length > MAX_KEY_LENGTH)) {
      return [400, { message: 'Idempotency-Key inválida' }];
    }
    const fingerprint = createHash('sha256').update(request.rawBody).digest('hex');
    if (key !== undefined) {
      const first = answers.get(key);
      if (first && first.fingerprint !== fingerprint) {
        conflicts += 1;
        return [422, { message: 'Idempotency-Key já usada com outro conteúdo de venda' }];
      }
      if (first) {
        replays += 1;
        return [first.status, first.body, { 'idempotent-replayed': 'true' }];
      }
    }

    const body = bodyObject(request);
    const checked = check(body, who);
    if (checked.error) return refuse(request, checked.error);
    const { priced, settlement, shiftId, at } = checked;
    const number = String(sales.length + 1).padStart(6, '0');
    const headerReference = request.headers['x-local-reference'];
    const reference = typeof headerReference === 'string' ? headerReference : typeof body.reference === 'string' ? body.reference : null;
    const sale = {
      number,
      operatorId: who.operator.id,
      deviceId: who.device?.deviceId ?? null,
      shiftId,
      reference: reference === null ? null : reference.slice(0, 40),
      idempotencyKey: key ?? null,
      items: priced.lines,
      grossCents: priced.grossCents,
      discountCents: priced.discountCents,
      totalCents: priced.totalCents,
      clientTotalCents: body.totalCents,
      payments: settlement ? body.payments.map(({ method, amountCents }) => ({ method, amountCents })) : null,
      changeCents: settlement?.changeCents ?? 0,
      promotionsVersion: typeof body.promotionsVersion === 'string' ? body.promotionsVersion.slice(0, 20) : null,
      soldAt: at.toISOString(),
      receivedAt: new Date(backend.now()).toISOString(),
    };
    const answer = { number, totalCents: sale.totalCents, discountCents: sale.discountCents, changeCents: sale.changeCents, shiftId };
    sale.firstAnswer = { fingerprint, status: 201, body: answer };
    if (file) appendJsonLine(file, sale);
    sales.push(sale);
    if (key !== undefined) answers.set(key, sale.firstAnswer);
    return [201, answer];
  }

  return {
    /** @type {import('../server.mjs').DemoRoute[]} */
    routes: [['POST', '/__service/pdv-sales/api/sales', record]],
    get sales() {
      return sales;
    },
    /** The latest sales refused for their content (wrong total, unknown product…), newest last. */
    get refusals() {
      return refusals;
    },
    /** Deliveries answered again from the first answer, and keys refused for another body. */
    duplicates: () => ({ replays, conflicts }),
    /**
     * Every sale answers `status`, or never answers ("hang"), until called with null.
     * @param {number | 'hang' | null} answer
     */
    failWith(answer) {
      forced = answer;
    },
  };
}
