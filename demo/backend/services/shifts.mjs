// The till's shifts ("pdv-sales" /api/shifts): a shift opens with the cash in
// the drawer, takes cash out ("sangria") and in ("suprimento"), and closes
// with the cash and receipts counted against what its sales and movements say
// should be there, per payment method. The terminal makes the ids (shift,
// movement) itself so that it can work offline; its outbox delivers the
// operations on the "sales" stream, in order with the shift's sales, and a
// repeated delivery answers the first answer again. With a state directory the
// shifts live in an append-only log, so a restart of the back end loses none.
//
// POST /api/shifts                      { shiftId, operatorId, openingCashCents, openedAt? }
// POST /api/shifts/:shiftId/movements   { movementId, kind: "sangria" | "suprimento", amountCents, operatorId, note?, at? }
// POST /api/shifts/:shiftId/close       { operatorId, countedCents: { dinheiro, cartao, pix }, closedAt? }
// GET  /api/shifts/current              the calling terminal's open shift (for an operator's token, the terminal
//                                       the operator logged in on), 404 when none
// GET  /api/shifts/:shiftId             the shift with its figures
// GET  /api/shifts/:shiftId/sales       the shift's sales, newest first (?limit=, at most 500)
import { mkdirSync } from 'node:fs';
import path from 'node:path';

import { formatMoney, MAX_MONEY_CENTS } from '../../till-rules/index.mjs';
import { bodyObject, namedOperator, trustedCallerOf } from './callers.mjs';
import { appendJsonLine, readJsonLines } from './stateFiles.mjs';

const ID = /^[A-Za-z0-9._-]{1,64}$/;
const METHODS = ['dinheiro', 'cartao', 'pix'];
const MAX_SHIFTS = 10_000;
const MAX_MOVEMENTS = 500;
const MAX_SALES_LISTED = 500;
const MAX_NOTE = 200;

/** @typedef {Record<'dinheiro' | 'cartao' | 'pix', number>} DemoCashByMethod */

/**
 * What a shift's drawer and receipts should hold.
 * @typedef {{
 *   salesCount: number;
 *   salesTotalCents: number;
 *   received: DemoCashByMethod;
 *   sangriasCents: number;
 *   suprimentosCents: number;
 *   expected: DemoCashByMethod;
 * }} DemoShiftFigures
 */

/**
 * @typedef {{
 *   movementId: string;
 *   kind: 'sangria' | 'suprimento';
 *   amountCents: number;
 *   operatorId: string;
 *   note: string | null;
 *   at: string;
 * }} DemoShiftMovement
 */

/**
 * A shift as the log rebuilds it; `closing` is null while it is open.
 * @typedef {{
 *   shiftId: string;
 *   number: string;
 *   owner: string;
 *   deviceId: string | null;
 *   operatorId: string;
 *   operatorName: string;
 *   openingCashCents: number;
 *   openedAt: string;
 *   movements: DemoShiftMovement[];
 *   closing: {
 *     figures: DemoShiftFigures;
 *     countedCents: DemoCashByMethod;
 *     differenceCents: Record<string, number>;
 *     closedBy: string;
 *     closedAt: string;
 *   } | null;
 * }} DemoShift
 */

const isAmount = (value, { zero = false } = {}) => Number.isSafeInteger(value) && (zero ? value >= 0 : value > 0) && value <= MAX_MONEY_CENTS;
const zeroes = () => ({ dinheiro: 0, cartao: 0, pix: 0 });

/** An ISO time from the body when it reads as one, else the back end's clock. */
const timeOr = (value, now) => (typeof value === 'string' && !Number.isNaN(Date.parse(value)) ? new Date(value).toISOString() : new Date(now).toISOString());

/** @param {import('../server.mjs').DemoBackend} backend */
export function shiftsService(backend) {
  const prefix = '/__service/pdv-sales/api/shifts';
  const file = backend.stateDir ? path.join(backend.stateDir, 'shifts.jsonl') : null;
  if (file) mkdirSync(path.dirname(file), { recursive: true });
  /** @type {Map<string, DemoShift>} */
  const shifts = new Map();

  function apply(event) {
    if (event.type === 'open') {
      shifts.set(event.shiftId, { ...event.shift, movements: [], closing: null });
    } else if (event.type === 'movement') {
      shifts.get(event.shiftId)?.movements.push(event.movement);
    } else if (event.type === 'close') {
      const shift = shifts.get(event.shiftId);
      if (shift) shift.closing = event.closing;
    }
  }
  for (const event of readJsonLines(file, 'shifts')) apply(event);

  function commit(event) {
    if (file) appendJsonLine(file, event);
    apply(event);
  }

  /** Whose till: the terminal's device, or the operator when an operator token calls. */
  const ownerOf = (caller) => (caller.device ? `device:${caller.device.deviceId}` : `operator:${caller.operator.id}`);
  /**
   * Every till the caller speaks for: an operator's token also speaks for the terminal the operator logged in
   * on, so a till that lost its own record of the shift can ask for it with the operator's session.
   */
  function ownersOf(caller, request) {
    const owners = [ownerOf(caller)];
    const deviceId = caller.operator ? backend.service.auth.bearerDeviceId(request) : undefined;
    if (deviceId) owners.push(`device:${deviceId}`);
    return owners;
  }

  /** The operator acting: the token's operator, or the one a terminal names. */
  function actor(caller, body, permission = 'pdv.venda') {
    const operator = caller.operator ?? namedOperator(backend, body.operatorId);
    if (!operator) return { error: [422, { message: 'Operação de turno sem operador identificado' }] };
    if (!operator.permissions.includes(permission)) return { error: [403, { message: `Operador ${operator.name} sem permissão para esta operação de turno` }] };
    return { operator };
  }

  const salesOf = (shiftId) => backend.service.sales.sales.filter((sale) => sale.shiftId === shiftId);

  /**
   * What the drawer and the card and PIX receipts should hold now.
   * @param {DemoShift} shift
   * @returns {DemoShiftFigures}
   */
  function figures(shift) {
    const sales = salesOf(shift.shiftId);
    const received = zeroes();
    for (const sale of sales) {
      for (const payment of sale.payments ?? []) received[payment.method] += payment.amountCents;
      received.dinheiro -= sale.changeCents ?? 0;
    }
    const movement = (kind) => shift.movements.filter((entry) => entry.kind === kind).reduce((sum, entry) => sum + entry.amountCents, 0);
    const sangrias = movement('sangria');
    const suprimentos = movement('suprimento');
    return {
      salesCount: sales.length,
      salesTotalCents: sales.reduce((sum, sale) => sum + sale.totalCents, 0),
      received,
      sangriasCents: sangrias,
      suprimentosCents: suprimentos,
      expected: { dinheiro: shift.openingCashCents + received.dinheiro + suprimentos - sangrias, cartao: received.cartao, pix: received.pix },
    };
  }

  /** @param {DemoShift} shift */
  function summary(shift) {
    const { closing, ...rest } = shift;
    // A closed shift reports the figures frozen at its close.
    const live = closing ? closing.figures : figures(shift);
    return {
      ...rest,
      status: closing ? 'closed' : 'open',
      ...live,
      closedAt: closing?.closedAt ?? null,
      closedBy: closing?.closedBy ?? null,
      countedCents: closing?.countedCents ?? null,
      differenceCents: closing?.differenceCents ?? null,
    };
  }

  /** Runs `handler(request, params, caller)` for a paired terminal or a logged-in operator. */
  const guarded = (handler) => (request, params) => {
    const { caller, answer } = trustedCallerOf(backend, request);
    return answer ?? handler(request, params, caller);
  };

  /** The shift of `params.shiftId` when the caller may see it, or the answer saying why not. */
  function ownShift(params, caller, request) {
    const shift = shifts.get(params.shiftId);
    if (!shift) return { error: [404, { message: `Turno não encontrado: ${String(params.shiftId).slice(0, 64)}` }] };
    const manager = caller.operator?.permissions.includes('pdv.gerencia');
    if (!ownersOf(caller, request).includes(shift.owner) && !manager) return { error: [403, { message: 'Turno de outro terminal' }] };
    return { shift };
  }

  function open(request, _params, caller) {
    const body = bodyObject(request);
    if (typeof body.shiftId !== 'string' || !ID.test(body.shiftId)) return [422, { message: 'Identificador de turno inválido' }];
    if (!isAmount(body.openingCashCents, { zero: true })) return [422, { message: 'Valor de abertura inválido' }];
    const who = actor(caller, body);
    if (who.error) return who.error;
    const owner = ownerOf(caller);
    const existing = shifts.get(body.shiftId);
    if (existing) {
      const same = existing.owner === owner && existing.operatorId === who.operator.id && existing.openingCashCents === body.openingCashCents;
      return same ? [201, summary(existing)] : [409, { message: `O turno ${body.shiftId} já foi aberto com outros dados` }];
    }
    if (shifts.size >= MAX_SHIFTS) return [422, { message: `A demonstração guarda no máximo ${MAX_SHIFTS} turnos` }];
    const other = [...shifts.values()].find((shift) => shift.owner === owner && !shift.closing);
    if (other) return [409, { message: `Este caixa já tem um turno aberto (nº ${other.number}): feche-o antes de abrir outro` }];
    const shift = {
      shiftId: body.shiftId,
      number: String(shifts.size + 1).padStart(4, '0'),
      owner,
      deviceId: caller.device?.deviceId ?? null,
      operatorId: who.operator.id,
      operatorName: who.operator.name,
      openingCashCents: body.openingCashCents,
      openedAt: timeOr(body.openedAt, backend.now()),
    };
    commit({ type: 'open', shiftId: shift.shiftId, shift });
    return [201, summary(shifts.get(shift.shiftId))];
  }

  function move(request, params, caller) {
    const found = ownShift(params, caller, request);
    if (found.error) return found.error;
    const { shift } = found;
    const body = bodyObject(request);
    if (typeof body.movementId !== 'string' || !ID.test(body.movementId)) return [422, { message: 'Identificador da movimentação inválido' }];
    const repeated = shift.movements.find((entry) => entry.movementId === body.movementId);
    if (repeated) {
      return repeated.kind === body.kind && repeated.amountCents === body.amountCents
        ? [201, { movement: repeated, turno: summary(shift) }]
        : [409, { message: 'Movimentação já registrada com outros dados' }];
    }
    if (shift.closing) return [409, { message: `O turno nº ${shift.number} já foi fechado` }];
    if (body.kind !== 'sangria' && body.kind !== 'suprimento') return [422, { message: 'Use "sangria" ou "suprimento"' }];
    if (!isAmount(body.amountCents)) return [422, { message: 'Valor da movimentação inválido' }];
    if (shift.movements.length >= MAX_MOVEMENTS) return [422, { message: `No máximo ${MAX_MOVEMENTS} movimentações por turno` }];
    const who = actor(caller, body);
    if (who.error) return who.error;
    if (body.kind === 'sangria') {
      const cash = figures(shift).expected.dinheiro;
      if (body.amountCents > cash) return [422, { message: `Sangria maior que o dinheiro em caixa (${formatMoney(cash)})` }];
    }
    const movement = {
      movementId: body.movementId,
      kind: body.kind,
      amountCents: body.amountCents,
      operatorId: who.operator.id,
      note: typeof body.note === 'string' ? body.note.slice(0, MAX_NOTE) : null,
      at: timeOr(body.at, backend.now()),
    };
    commit({ type: 'movement', shiftId: shift.shiftId, movement });
    return [201, { movement, turno: summary(shift) }];
  }

  function close(request, params, caller) {
    const found = ownShift(params, caller, request);
    if (found.error) return found.error;
    const { shift } = found;
    const body = bodyObject(request);
    const counted = body.countedCents;
    if (typeof counted !== 'object' || counted === null || !METHODS.every((method) => isAmount(counted[method], { zero: true }))) {
      return [422, { message: 'Informe o valor contado em dinheiro, cartão e PIX' }];
    }
    const countedCents = { dinheiro: counted.dinheiro, cartao: counted.cartao, pix: counted.pix };
    if (shift.closing) {
      const same = METHODS.every((method) => shift.closing.countedCents[method] === countedCents[method]);
      return same ? [200, summary(shift)] : [409, { message: `O turno nº ${shift.number} já foi fechado` }];
    }
    const who = actor(caller, body);
    if (who.error) return who.error;
    if (who.operator.id !== shift.operatorId && !who.operator.permissions.includes('pdv.gerencia')) {
      return [403, { message: 'Só quem abriu o turno ou a gerência pode fechá-lo' }];
    }
    const now = figures(shift);
    const differenceCents = Object.fromEntries(METHODS.map((method) => [method, countedCents[method] - now.expected[method]]));
    commit({
      type: 'close',
      shiftId: shift.shiftId,
      closing: { figures: now, countedCents, differenceCents, closedBy: who.operator.id, closedAt: timeOr(body.closedAt, backend.now()) },
    });
    return [200, summary(shift)];
  }

  function current(request, _params, caller) {
    const owners = ownersOf(caller, request);
    const shift = [...shifts.values()].find((candidate) => owners.includes(candidate.owner) && !candidate.closing);
    return shift ? [200, summary(shift)] : [404, { message: 'Nenhum turno aberto neste caixa' }];
  }

  function read(request, params, caller) {
    const found = ownShift(params, caller, request);
    return found.error ?? [200, summary(found.shift)];
  }

  function sales(request, params, caller) {
    const found = ownShift(params, caller, request);
    if (found.error) return found.error;
    const asked = Number.parseInt(request.query.limit ?? '', 10);
    const limit = Number.isFinite(asked) && asked > 0 ? Math.min(asked, MAX_SALES_LISTED) : MAX_SALES_LISTED;
    const listed = salesOf(found.shift.shiftId)
      .slice(-limit)
      .reverse()
      .map((sale) => {
        const { firstAnswer, idempotencyKey, ...listed } = sale;
        void firstAnswer;
        void idempotencyKey;
        return listed;
      });
    return [200, { sales: listed }];
  }

  return {
    /** @type {import('../server.mjs').DemoRoute[]} */
    routes: [
      ['POST', prefix, guarded(open)],
      // Routes added later are tried first: "current" before the shift ids.
      ['GET', `${prefix}/:shiftId`, guarded(read)],
      ['GET', `${prefix}/current`, guarded(current)],
      ['GET', `${prefix}/:shiftId/sales`, guarded(sales)],
      ['POST', `${prefix}/:shiftId/movements`, guarded(move)],
      ['POST', `${prefix}/:shiftId/close`, guarded(close)],
    ],
    /**
     * Why a sale cannot count in shift `shiftId` for seller `who`, or null.
     * @param {unknown} shiftId
     * @param {{ device?: import('../server.mjs').DemoDevice; operator?: { id: string } }} who
     */
    saleProblem(shiftId, who) {
      const shift = typeof shiftId === 'string' ? shifts.get(shiftId) : undefined;
      if (!shift) return `Turno não encontrado: ${String(shiftId).slice(0, 64)}`;
      if (shift.closing) return `O turno nº ${shift.number} já foi fechado`;
      const owner = who.device ? `device:${who.device.deviceId}` : `operator:${who.operator.id}`;
      if (shift.owner !== owner) return 'Venda de outro caixa que não o do turno';
      return null;
    },
    /** Every shift with its figures. */
    get shifts() {
      return [...shifts.values()].map(summary);
    },
  };
}
