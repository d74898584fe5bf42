// The "produtos" functional configuration: the catalogue's screens (list, new
// product, a product's record) and, as parameter-free reads the offline
// prefetch stores with it, everything else the till needs to sell without the
// back end: the promotion rules, the PIX merchant and the supervisors' hashes.
// Codes and barcodes are checked for uniqueness by the back end when a product
// is saved (its answer names the product that has them): a field check would
// find a product's own code taken on its own record.
import { PRODUCT_CATEGORIES } from './catalog.mjs';

const PRODUCT_API = 'product-api';
const TILL_API = 'pdv-sales';

export const PRODUCT_CONFIG = {
  domain: 'produtos',
  displayName: 'Produtos',
  serviceId: PRODUCT_API,
  primaryKey: 'code',
  fields: [
    {
      key: 'code',
      label: 'Código',
      type: 'string',
      required: true,
      unique: true,
      indexed: true,
      searchable: true,
      validate: { regex: '^[0-9A-Za-z][0-9A-Za-z._-]{0,31}$', regexMessage: 'Use letras, números, ponto, traço ou sublinhado (até 32)' },
    },
    { key: 'name', label: 'Nome', type: 'string', required: true, searchable: true, indexed: true, validate: { minLength: 2, maxLength: 80 } },
    {
      key: 'barcode',
      label: 'Código de barras',
      type: 'string',
      searchable: true,
      unique: true,
      validate: { regex: '^\\d{13}$', regexMessage: 'Informe os 13 dígitos do código de barras' },
    },
    { key: 'category', label: 'Categoria', type: 'select', required: true, options: [...PRODUCT_CATEGORIES] },
    {
      key: 'unit',
      label: 'Venda',
      type: 'enum',
      required: true,
      default: 'un',
      options: [
        { value: 'un', label: 'Unidade' },
        { value: 'kg', label: 'Quilo (kg)' },
      ],
    },
    { key: 'price', label: 'Preço (un ou kg)', type: 'money', required: true, validate: { min: 0.01 } },
    { key: 'active', label: 'Ativo', type: 'boolean', default: true },
  ],
  operations: {
    list: {
      method: 'GET',
      path: '/products',
      intent: 'list',
      queryParams: { q: 'q', category: 'category', active: 'active', limit: 'limit' },
      defaultParams: { limit: '5000' },
    },
    get: { method: 'GET', path: '/products/:code', pathParams: ['code'], intent: 'get' },
    create: {
      method: 'POST',
      path: '/products',
      intent: 'create',
      label: 'Cadastrar produto',
      successMessage: 'Produto cadastrado.',
      successRedirect: '/produtos',
    },
    update: {
      method: 'PATCH',
      path: '/products/:code',
      pathParams: ['code'],
      intent: 'update',
      label: 'Salvar alterações',
      successMessage: 'Produto atualizado.',
    },
    // The till's own reads: fetched by the prefetch so that they are there offline.
    promotions: { method: 'GET', path: '/api/promotions', serviceId: TILL_API },
    pixMerchant: { method: 'GET', path: '/api/pix-merchant', serviceId: TILL_API },
    supervisors: { method: 'GET', path: '/api/supervisors/offline', serviceId: TILL_API },
  },
  cache: { strategy: 'local', ttlSeconds: 86400 },
  cacheable: [{ collection: 'produtos', key: 'code', scope: 'tenant', invalidateOn: ['product.changed'], offlineFallback: 'cache-only' }],
  offline: { supported: true },
};
