// The till's sales service ("pdv-sales"): records a finished sale. A terminal
// delivers its sales with the device's token and names the operator in the
// body (the operator's own session may be long over by delivery time); an
// operator's token is accepted too. The "Idempotency-Key" header makes a
// retried delivery return the first answer instead of a second sale. With a
// state directory the sales and the answers by key live in a file, so a
// restart of the back end loses none.
import { createHash } from 'node:crypto';
import { closeSync, fsyncSync, mkdirSync, openSync, readFileSync, writeSync } from 'node:fs';
import path from 'node:path';

import { BAKERY_PRICES } from '../documents/catalog.mjs';
import { DEMO_OPERATORS } from './auth.mjs';

const MAX_ITEMS = 200;
const MAX_QUANTITY = 999;
const MAX_KEY_LENGTH = 200;

/** Appends one line and waits for the disk: an answered sale is never lost. */
function appendDurably(file, line) {
  const fd = openSync(file, 'a');
  try {
    writeSync(fd, `${line}\n`);
    fsyncSync(fd);
  } finally {
    closeSync(fd);
  }
}

/** The sales log, one JSON sale a line; a line cut short by a crash is the last one and is skipped. */
function readSales(file) {
  if (!file) return [];
  let text;
  try {
    text = readFileSync(file, 'utf8');
  } catch (error) {
    if (error.code === 'ENOENT') return [];
    throw new Error(`demo sales file ${file} is unreadable: ${error.message}`);
  }
  const sales = [];
  for (const line of text.split('\n')) {
    if (line.trim() === '') continue;
    try {
      sales.push(JSON.parse(line));
    } catch {
      // the tail of an interrupted append
    }
  }
  return sales;
}

/** Items priced from the catalogue, or the reason they cannot be. */
function priceItems(items) {
  if (!Array.isArray(items) || items.length === 0) return { error: 'Venda sem itens' };
  if (items.length > MAX_ITEMS) return { error: `Venda com mais de ${MAX_ITEMS} itens` };
  const priced = [];
  for (const item of items) {
    const product = BAKERY_PRICES[item?.sku];
    if (!product) return { error: `Produto ${JSON.stringify(item?.sku)} não existe no catálogo` };
    const { quantity } = item;
    if (!Number.isInteger(quantity) || quantity < 1 || quantity > MAX_QUANTITY) {
      return { error: `Quantidade inválida para o produto ${item.sku}` };
    }
    priced.push({ sku: String(item.sku), name: product.name, quantity, unitPriceCents: product.priceCents });
  }
  return { priced, totalCents: priced.reduce((sum, item) => sum + item.quantity * item.unitPriceCents, 0) };
}

export function salesService(backend) {
  const file = backend.stateDir ? path.join(backend.stateDir, 'sales.jsonl') : null;
  if (file) mkdirSync(path.dirname(file), { recursive: true });
  const sales = readSales(file);
  // The first answer of every key, rebuilt from the log: each sale carries its key, fingerprint and answer.
  const answers = new Map(sales.filter((sale) => sale.idempotencyKey).map((sale) => [sale.idempotencyKey, sale.firstAnswer]));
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
    const named = DEMO_OPERATORS.find((candidate) => candidate.id === request.body?.operatorId);
    if (!named) return { answer: [422, { message: 'Venda sem operador identificado' }] };
    if (!named.permissions.includes('pdv.venda')) return { answer: [422, { message: `Operador ${named.id} sem permissão de venda` }] };
    return { operator: named, device };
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

    const pricing = priceItems(request.body?.items);
    if (pricing.error) return [400, { message: pricing.error }];
    const number = String(sales.length + 1).padStart(6, '0');
    const reference = request.headers['x-local-reference'];
    const sale = {
      number,
      operatorId: who.operator.id,
      deviceId: who.device?.deviceId ?? null,
      reference: typeof reference === 'string' ? reference.slice(0, 40) : null,
      idempotencyKey: key ?? null,
      items: pricing.priced,
      totalCents: pricing.totalCents,
      clientTotalCents: Number.isInteger(request.body?.totalCents) ? request.body.totalCents : null,
      receivedAt: new Date(backend.now()).toISOString(),
    };
    const body = { number, totalCents: sale.totalCents };
    sale.firstAnswer = { fingerprint, status: 201, body };
    if (file) appendDurably(file, JSON.stringify(sale));
    sales.push(sale);
    if (key !== undefined) answers.set(key, sale.firstAnswer);
    return [201, body];
  }

  return {
    routes: [['POST', '/__service/pdv-sales/api/sales', record]],
    get sales() {
      return sales;
    },
    /** Deliveries answered again from the first answer, and keys refused for another body. */
    duplicates: () => ({ replays, conflicts }),
    /** Every sale answers `status`, or never answers ("hang"), until called with null. */
    failWith(answer) {
      forced = answer;
    },
  };
}
