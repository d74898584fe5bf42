// The "produtos" functional domain ("product-api"): the bakery's catalogue,
// listed, created and edited by the products screens and read by the till
// (online, and offline from what the prefetch stored). A product's code is its
// key and never changes; it is deactivated, not deleted, so that sales made
// with it still price. Changes of price (and of what else prices a sale) are
// kept with their time, so a sale delivered late prices as it was sold. With
// a state directory the catalogue and its history survive a restart.
import { mkdirSync } from 'node:fs';
import path from 'node:path';

import { isValidEan13, MAX_MONEY_CENTS } from '../../till-rules/index.mjs';
import { PRODUCT_CATEGORIES, seedProducts } from '../documents/catalog.mjs';
import { bodyObject, callerOf } from './callers.mjs';
import { catalogAt, changesPricing, reviveHistory, withChange } from './priceHistory.mjs';
import { readJsonOr, writeJsonAtomically } from './stateFiles.mjs';

export const PRODUCT_API = 'product-api';

/** A catalogue larger than this is refused: the till keeps all of it in memory and offline. */
export const MAX_PRODUCTS = 5000;
const DEFAULT_LIST_LIMIT = 500;
const MAX_LIST_LIMIT = MAX_PRODUCTS;
const CODE = /^[0-9A-Za-z][0-9A-Za-z._-]{0,31}$/;
const EDITABLE = ['code', 'barcode', 'name', 'category', 'unit', 'priceCents', 'price', 'active'];

/** A product as the screens and the till read it: the price in centavos, and in reais for the form's money field. */
const view = (product) => ({ ...product, price: product.priceCents / 100 });

/** Centavos of the form's money value (reais, as a number or pt-BR text), or null. */
function centsOfPrice(value) {
  if (typeof value === 'number') {
    const cents = Math.round(value * 100);
    return Number.isFinite(value) && Math.abs(value * 100 - cents) < 1e-6 ? cents : null;
  }
  if (typeof value === 'string') {
    const text = value.trim();
    if (/^\d+(\.\d{1,2})?$/.test(text)) return Math.round(Number(text) * 100);
    if (/^\d{1,3}(\.\d{3})*(,\d{1,2})?$|^\d+(,\d{1,2})?$/.test(text)) return Math.round(Number(text.replace(/\./g, '').replace(',', '.')) * 100);
  }
  return null;
}

/** @param {import('../server.mjs').DemoBackend} backend */
export function productsService(backend) {
  const prefix = `/__service/${PRODUCT_API}`;
  const file = backend.stateDir ? path.join(backend.stateDir, 'products.json') : null;
  const historyFile = backend.stateDir ? path.join(backend.stateDir, 'product-history.json') : null;
  if (file) mkdirSync(path.dirname(file), { recursive: true });
  /** @type {import('../../till-rules/index.mjs').Product[]} */
  let products = readJsonOr(file, seedProducts);
  /** @type {import('./priceHistory.mjs').PriceChange[]} */
  let history = reviveHistory(readJsonOr(historyFile, () => []));
  let forcedStatus = null;

  // The history first: a crash between the two writes leaves a change remembered that did not happen, never the reverse.
  const save = () => {
    if (historyFile) writeJsonAtomically(historyFile, history);
    if (file) writeJsonAtomically(file, products);
  };

  /** Reads for any terminal or operator; changes only for a manager's live session. */
  const guarded = (handler, { write = false } = {}) => (request, params) => {
    const caller = callerOf(backend, request);
    if (!caller) return [401, { message: 'Sessão expirada: entre novamente' }];
    if (forcedStatus !== null) return [forcedStatus, { message: 'Serviço de produtos indisponível' }];
    if (write && !caller.operator?.permissions.includes('pdv.gerencia')) {
      return [403, { message: 'Só a gerência pode cadastrar e alterar produtos' }];
    }
    return handler(request, params);
  };

  /** The candidate's problems as `{ group, message }`, the group being the field's label. */
  function validate(candidate, originalCode = null) {
    const errors = [];
    if (typeof candidate.code !== 'string' || !CODE.test(candidate.code)) {
      errors.push({ group: 'Código', message: 'use de 1 a 32 letras, números, ponto, traço ou sublinhado, começando por letra ou número' });
    } else if (originalCode !== null && candidate.code !== originalCode) {
      errors.push({ group: 'Código', message: 'o código de um produto não pode ser alterado' });
    } else if (originalCode === null && products.some((other) => other.code === candidate.code)) {
      errors.push({ group: 'Código', message: `já existe um produto com o código ${candidate.code}` });
    }
    if (candidate.barcode !== null) {
      if (typeof candidate.barcode !== 'string' || !/^\d{13}$/.test(candidate.barcode)) {
        errors.push({ group: 'Código de barras', message: 'informe os 13 dígitos do EAN-13' });
      } else if (!isValidEan13(candidate.barcode)) {
        errors.push({ group: 'Código de barras', message: 'dígito verificador do EAN-13 inválido' });
      } else {
        const other = products.find((product) => product.barcode === candidate.barcode && product.code !== (originalCode ?? candidate.code));
        if (other) errors.push({ group: 'Código de barras', message: `já usado pelo produto ${other.code} (${other.name})` });
      }
    }
    if (typeof candidate.name !== 'string' || candidate.name.trim().length < 2 || candidate.name.length > 80) {
      errors.push({ group: 'Nome', message: 'informe o nome do produto (2 a 80 letras)' });
    }
    if (!PRODUCT_CATEGORIES.includes(candidate.category)) {
      errors.push({ group: 'Categoria', message: `escolha uma das categorias: ${PRODUCT_CATEGORIES.join(', ')}` });
    }
    if (candidate.unit !== 'un' && candidate.unit !== 'kg') errors.push({ group: 'Unidade', message: 'use "un" ou "kg"' });
    if (!Number.isSafeInteger(candidate.priceCents) || candidate.priceCents <= 0 || candidate.priceCents > MAX_MONEY_CENTS) {
      errors.push({ group: 'Preço', message: 'informe um preço maior que zero, em reais com até 2 casas decimais' });
    }
    if (typeof candidate.active !== 'boolean') errors.push({ group: 'Ativo', message: 'use sim ou não' });
    return errors;
  }

  /** The body's editable members over `base`; the form's price in reais wins over centavos. */
  function applyBody(base, body) {
    const next = { ...base };
    for (const key of EDITABLE) if (Object.hasOwn(body, key)) next[key] = body[key];
    if (Object.hasOwn(body, 'price')) next.priceCents = centsOfPrice(body.price);
    delete next.price;
    if (typeof next.code === 'string') next.code = next.code.trim();
    if (typeof next.name === 'string') next.name = next.name.trim().replace(/\s+/g, ' ');
    if (typeof next.barcode === 'string') next.barcode = next.barcode.replace(/\s/g, '');
    if (next.barcode === '' || next.barcode === undefined) next.barcode = null;
    if (next.active === 'true' || next.active === 'false') next.active = next.active === 'true';
    return { code: next.code, barcode: next.barcode, name: next.name, category: next.category, unit: next.unit, priceCents: next.priceCents, active: next.active };
  }

  function matches(product, query) {
    if (query.active !== undefined && String(product.active) !== query.active) return false;
    if (query.category && product.category !== query.category) return false;
    if (!query.q) return true;
    const needle = query.q.toLowerCase();
    return [product.code, product.barcode, product.name].some((text) => String(text ?? '').toLowerCase().includes(needle));
  }

  function list(request) {
    const asked = Number.parseInt(request.query.limit ?? '', 10);
    const limit = Number.isFinite(asked) && asked > 0 ? Math.min(asked, MAX_LIST_LIMIT) : DEFAULT_LIST_LIMIT;
    return [200, products.filter((product) => matches(product, request.query)).slice(0, limit).map(view)];
  }

  function read(_request, params) {
    const product = products.find((candidate) => candidate.code === params.code);
    return product ? [200, view(product)] : [404, { message: `Produto não encontrado: ${params.code.slice(0, 32)}` }];
  }

  function create(request) {
    if (products.length >= MAX_PRODUCTS) return [422, { message: `O catálogo já tem ${MAX_PRODUCTS} produtos` }];
    const candidate = applyBody({ unit: 'un', active: true, barcode: null }, bodyObject(request));
    const errors = validate(candidate);
    if (errors.length > 0) return [422, { errors }];
    products = [...products, candidate];
    save();
    return [201, view(candidate)];
  }

  function update(request, params) {
    const index = products.findIndex((candidate) => candidate.code === params.code);
    if (index < 0) return [404, { message: `Produto não encontrado: ${params.code.slice(0, 32)}` }];
    const candidate = applyBody(products[index], bodyObject(request));
    const errors = validate(candidate, params.code);
    if (errors.length > 0) return [422, { errors }];
    const before = products[index];
    const now = backend.now();
    if (changesPricing(before, candidate)) history = withChange(history, before, new Date(now), now);
    products = products.map((product, position) => (position === index ? candidate : product));
    save();
    return [200, view(candidate)];
  }

  return {
    /** @type {import('../server.mjs').DemoRoute[]} */
    routes: [
      ['GET', `${prefix}/products`, guarded(list)],
      ['GET', `${prefix}/products/:code`, guarded(read)],
      ['POST', `${prefix}/products`, guarded(create, { write: true })],
      ['PATCH', `${prefix}/products/:code`, guarded(update, { write: true })],
    ],
    serviceUrls: () => ({ [PRODUCT_API]: `${backend.origin}${prefix}` }),
    /** The catalogue as it is now. */
    get products() {
      return products;
    },
    /**
     * The catalogue as it was at `at`, which the sales service prices a sale made then with.
     * @param {Date} at
     */
    catalogAt(at) {
      return catalogAt(products, history, at);
    },
    /**
     * Every product request answers `status` (500, 503…) until called with null.
     * @param {number | null} status
     */
    failWith(status) {
      forcedStatus = status;
    },
    /** Back to the seed catalogue. */
    reset() {
      products = seedProducts();
      history = [];
      forcedStatus = null;
      save();
    },
  };
}
