// The configuration service's functional configurations and definition
// catalogs: what the functional runtime reads to build a domain's screens.
// Public to the terminal, like the documents they sit beside.
import { PRODUCT_CONFIG } from '../documents/productConfig.mjs';
import { ASSET_API } from './assets.mjs';
import { CUSTOMER_API, CUSTOMER_LOOKUP_API } from './customers.mjs';
import { LANDING_API } from './landing.mjs';

const UFS = ['AC', 'AL', 'AP', 'AM', 'BA', 'CE', 'DF', 'ES', 'GO', 'MA', 'MT', 'MS', 'MG', 'PA', 'PB', 'PR', 'PE', 'PI', 'RJ', 'RN', 'RS', 'RO', 'RR', 'SC', 'SP', 'SE', 'TO'];

export const CUSTOMER_CONFIG = {
  domain: 'customer',
  displayName: 'Clientes',
  serviceId: CUSTOMER_API,
  primaryKey: 'id',
  fields: [
    // The code is the back end's: absent from a new customer's form, shown (and sent as the record's key) on its own record.
    { key: 'id', label: 'Código', type: 'string', indexed: true, default: null, visibleIf: { key: 'id', notEquals: null } },
    { key: 'name', label: 'Nome', type: 'string', required: true, searchable: true, indexed: true, validate: { minLength: 3, maxLength: 120 } },
    {
      key: 'partyType',
      label: 'Tipo de pessoa',
      type: 'enum',
      required: true,
      default: 'person',
      options: [
        { value: 'person', label: 'Pessoa física' },
        { value: 'organization', label: 'Pessoa jurídica' },
      ],
    },
    {
      key: 'document',
      label: 'CPF/CNPJ',
      type: 'string',
      required: true,
      searchable: true,
      unique: true,
      validate: { regex: '^[\\d.\\-/ ]+$', regexMessage: 'Use apenas números, pontos, traço e barra' },
      validators: [{ type: 'uniqueness', operationId: 'checkDocument', message: 'CPF/CNPJ já cadastrado' }],
    },
    {
      key: 'tradeName',
      label: 'Nome fantasia',
      type: 'string',
      required: true,
      visibleIf: { key: 'partyType', equals: 'organization' },
    },
    {
      key: 'subdomain',
      label: 'Subdomínio da loja virtual',
      type: 'string',
      visibleIf: { key: 'partyType', equals: 'organization' },
      validators: [{ type: 'uniqueness', operationId: 'checkSubdomain', message: 'Subdomínio já está em uso' }],
    },
    { key: 'email', label: 'E-mail', type: 'email', validator: 'email', searchable: true },
    { key: 'phone', label: 'Telefone', type: 'phone' },
    { key: 'city', label: 'Cidade', type: 'string', path: '$.address.city', searchable: true },
    { key: 'state', label: 'UF', type: 'select', path: '$.address.state', options: UFS },
    { key: 'creditLimit', label: 'Limite de crédito', type: 'money', validate: { min: 0 } },
    { key: 'birthDate', label: 'Nascimento', type: 'date' },
    { key: 'loyaltyPoints', label: 'Pontos de fidelidade', type: 'number', validate: { min: 0 } },
    { key: 'active', label: 'Ativo', type: 'boolean', default: true },
    {
      key: 'attachment',
      label: 'Ficha cadastral assinada',
      type: 'asset',
      uploadServiceId: ASSET_API,
      uploadPath: '/asset/v1/assets',
      servePath: '/asset/v1/assets/{assetId}/serve',
      maxSizeBytes: 512 * 1024,
    },
    {
      key: 'contacts',
      label: 'Contatos',
      type: 'embedded-array',
      definitionRef: 'party/contact-types',
      display: 'code-value',
      operations: { add: 'addContact', update: 'updateContact', remove: 'removeContact' },
    },
    {
      key: 'documents',
      label: 'Documentos',
      type: 'embedded-array',
      definitionRef: 'party/document-types',
      display: 'code-value',
      operations: { add: 'addDocument', update: 'updateDocument', remove: 'removeDocument' },
    },
  ],
  operations: {
    list: {
      method: 'GET',
      path: '/customers',
      intent: 'list',
      queryParams: { q: 'q', city: 'city', active: 'active', limit: 'limit' },
      defaultParams: { limit: '500' },
    },
    get: { method: 'GET', path: '/customers/:id', pathParams: ['id'], intent: 'get' },
    create: {
      method: 'POST',
      path: '/customers',
      intent: 'create',
      label: 'Cadastrar cliente',
      successMessage: 'Cliente cadastrado.',
      successRedirect: '/clientes',
    },
    update: {
      method: 'PATCH',
      path: '/customers/:id',
      pathParams: ['id'],
      intent: 'update',
      label: 'Salvar alterações',
      successMessage: 'Cliente atualizado.',
    },
    delete: { method: 'DELETE', path: '/customers/:id', pathParams: ['id'], intent: 'delete', label: 'Excluir cliente' },
    addContact: { method: 'POST', path: '/customers/:id/contacts', pathParams: ['id'] },
    updateContact: { method: 'PUT', path: '/customers/:id/contacts/:typeCode', pathParams: ['id', 'typeCode'] },
    removeContact: { method: 'DELETE', path: '/customers/:id/contacts/:typeCode', pathParams: ['id', 'typeCode'] },
    addDocument: { method: 'POST', path: '/customers/:id/documents', pathParams: ['id'] },
    updateDocument: { method: 'PUT', path: '/customers/:id/documents/:typeCode', pathParams: ['id', 'typeCode'] },
    removeDocument: { method: 'DELETE', path: '/customers/:id/documents/:typeCode', pathParams: ['id', 'typeCode'] },
    checkSubdomain: {
      method: 'GET',
      path: '/landing/v1/subdomain-available',
      serviceId: LANDING_API,
      queryParams: { value: 'value' },
    },
    checkDocument: {
      method: 'GET',
      path: '/documents/available',
      serviceId: CUSTOMER_LOOKUP_API,
      queryParams: { value: 'value' },
    },
  },
  cache: { strategy: 'local', ttlSeconds: 86400 },
  cacheable: [
    { collection: 'customers', key: 'id', scope: 'tenant', invalidateOn: ['customer.changed'], offlineFallback: 'cache-only' },
  ],
  offline: { supported: true },
};

export const DEFINITIONS = {
  'party/contact-types': [
    { typeCode: 'email', label: 'E-mail', validator: 'email' },
    { typeCode: 'mobile', label: 'Celular', validator: 'mobile-br', appliesTo: ['person'] },
    { typeCode: 'phone', label: 'Telefone fixo' },
    { typeCode: 'whatsapp', label: 'WhatsApp', validator: 'mobile-br' },
    { typeCode: 'site', label: 'Site', appliesTo: ['organization'] },
  ],
  'party/document-types': [
    { typeCode: 'cpf', label: 'CPF', validator: 'cpf', appliesTo: ['person'] },
    { typeCode: 'cnpj', label: 'CNPJ', validator: 'cnpj', appliesTo: ['organization'] },
    { typeCode: 'rg', label: 'RG', appliesTo: ['person'] },
    { typeCode: 'cnh', label: 'CNH', appliesTo: ['person'] },
    { typeCode: 'ie', label: 'Inscrição estadual', appliesTo: ['organization'] },
    { typeCode: 'im', label: 'Inscrição municipal', appliesTo: ['organization'] },
  ],
};

export function functionalConfigService() {
  const prefix = '/__service/config-manager/api';
  const configs = new Map([
    [CUSTOMER_CONFIG.domain, CUSTOMER_CONFIG],
    [PRODUCT_CONFIG.domain, PRODUCT_CONFIG],
  ]);
  return {
    /** @type {import('../server.mjs').DemoRoute[]} */
    routes: [
      [
        'GET',
        `${prefix}/functional-configs/:domain`,
        (_request, params) => {
          const config = configs.get(params.domain);
          return config ? [200, config] : [404, { message: `configuração funcional '${params.domain}' não existe` }];
        },
      ],
      [
        'GET',
        `${prefix}/definitions/:namespace/:kind`,
        (_request, params) => {
          const catalog = DEFINITIONS[`${params.namespace}/${params.kind}`];
          return catalog ? [200, catalog] : [404, { message: 'catálogo não existe' }];
        },
      ],
    ],
    /**
     * Serves `config` under its domain (a test's own domain, or a changed customer document).
     * @param {{ domain: string }} config
     */
    publishConfig(config) {
      configs.set(config.domain, config);
    },
  };
}
