// @ts-check
// The bakery's catalogue as the back end starts with it: the "produtos"
// service's seed, the till's products and the prices every delivered sale is
// recomputed from. Barcodes are EAN-13 under the shop's own prefix.
import { ean13CheckDigit } from '../../till-rules/index.mjs';

/** @typedef {import('../../till-rules/index.mjs').Product} Product */

/** The shop's EAN-13 prefix: Brazil (789) and its company number. */
const PREFIX = '7891234';

/** @param {string} code */
const ean = (code) => {
  const first12 = `${PREFIX}${code.padStart(5, '0')}`;
  return `${first12}${ean13CheckDigit(first12)}`;
};

/** @type {Array<[string, string, string, 'un' | 'kg', number]>} */
const ROWS = [
  ['1001', 'Pão francês', 'Pães', 'un', 100],
  ['1002', 'Pão de queijo', 'Pães', 'un', 350],
  ['1003', 'Pão integral', 'Pães', 'un', 1290],
  ['1004', 'Croissant', 'Pães', 'un', 790],
  ['2001', 'Sonho', 'Doces', 'un', 650],
  ['2002', 'Bolo de fubá (fatia)', 'Doces', 'un', 550],
  ['2003', 'Brigadeiro', 'Doces', 'un', 300],
  ['3001', 'Café coado', 'Bebidas', 'un', 500],
  ['3002', 'Pingado', 'Bebidas', 'un', 600],
  ['3003', 'Suco de laranja', 'Bebidas', 'un', 900],
  ['4001', 'Coxinha', 'Salgados', 'un', 700],
  ['4002', 'Esfiha de carne', 'Salgados', 'un', 600],
  ['5001', 'Pão de queijo (kg)', 'Pães', 'kg', 5990],
  ['5002', 'Mortadela fatiada', 'Frios', 'kg', 3490],
  ['5003', 'Queijo minas', 'Frios', 'kg', 4990],
];

/** The categories the product form offers. */
export const PRODUCT_CATEGORIES = Object.freeze(['Pães', 'Doces', 'Bebidas', 'Salgados', 'Frios']);

/** @returns {Product[]} a fresh copy of the seed catalogue */
export function seedProducts() {
  return ROWS.map(([code, name, category, unit, priceCents]) => ({ code, barcode: ean(code), name, category, unit, priceCents, active: true }));
}

/** The unit-priced products' prices by code, as sales were totalled before the catalogue had weights. */
export const BAKERY_PRICES = Object.freeze(
  Object.fromEntries(seedProducts().filter((product) => product.unit === 'un').map((product) => [product.code, { name: product.name, priceCents: product.priceCents }])),
);
