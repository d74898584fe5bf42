// The "customers" functional domain: create, read, update and delete on
// "/customers/:id" under the "customer-api" service, and a document lookup on
// its own "customer-lookup-api" service. Data lives in memory for one run of
// the back end, seeded with the demo tenant's customers.
import { isValidCnpj, isValidCpf, normaliseDocument } from './customers/documents.mjs';
import { seedCustomers } from './customers/seed.mjs';

export const CUSTOMER_API = 'customer-api';
export const CUSTOMER_LOOKUP_API = 'customer-lookup-api';

const EMAIL = /^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}$/;
const EDITABLE = [
  'name', 'tradeName', 'subdomain', 'partyType', 'document', 'email', 'phone', 'birthDate', 'creditLimit', 'currency', 'active',
  'loyaltyPoints', 'attachment', 'contacts', 'documents',
];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** The `sub` claim of a JWT-shaped bearer token, or null. */
function tokenSubject(token) {
  try {
    const claims = JSON.parse(Buffer.from(token.split('.')[1] ?? '', 'base64url').toString('utf8'));
    return typeof claims?.sub === 'string' && claims.sub !== '' ? claims.sub : null;
  } catch {
    return null;
  }
}

/** @param {import('../server.mjs').DemoBackend} backend */
export function customersService(backend) {
  const prefix = `/__service/${CUSTOMER_API}`;
  const lookupPrefix = `/__service/${CUSTOMER_LOOKUP_API}`;
  let customers = seedCustomers();
  let nextId = customers.length + 1;
  let forcedStatus = null;
  let listDelayMs = 0;
  /** "POST", "PUT" or "DELETE": that change of a customer's contacts is refused once. */
  let refuseContactChange = null;
  /** Operator id → the one customer id that operator may see. */
  const restricted = new Map();

  /** Who asks: a paired device's token or an operator token; null means 401. */
  function caller(request) {
    const device = backend.bearerDevice(request);
    if (device) return `device:${device.deviceId}`;
    const header = request.headers.authorization ?? '';
    return header.startsWith('Bearer ') ? tokenSubject(header.slice('Bearer '.length)) : null;
  }

  /** Runs `handler` for an authorised caller unless a test forces a failure. */
  const guarded = (handler) => async (request, params) => {
    const who = caller(request);
    if (who === null) return [401, { message: 'token inválido' }];
    if (forcedStatus !== null) return [forcedStatus, { message: 'Serviço de clientes indisponível' }];
    return handler(request, params, who);
  };

  function validate(candidate) {
    const errors = [];
    if (typeof candidate.name !== 'string' || candidate.name.trim().length < 3) {
      errors.push({ group: 'name', message: 'informe o nome com ao menos 3 letras' });
    }
    if (candidate.partyType !== 'person' && candidate.partyType !== 'organization') {
      errors.push({ group: 'partyType', message: 'tipo de pessoa inválido' });
    }
    const document = normaliseDocument(candidate.document);
    const documentOk = candidate.partyType === 'organization' ? isValidCnpj(document) : isValidCpf(document);
    if (!documentOk) errors.push({ group: candidate.partyType === 'organization' ? 'cnpj' : 'cpf', message: 'inválido' });
    else if (customers.some((other) => other.document === document && other.id !== candidate.id)) {
      errors.push({ group: 'document', message: 'já cadastrado para outro cliente' });
    }
    if (candidate.email !== undefined && candidate.email !== null && candidate.email !== '' && !EMAIL.test(String(candidate.email))) {
      errors.push({ group: 'email', message: 'inválido' });
    }
    if (candidate.creditLimit !== undefined && candidate.creditLimit !== null) {
      const limit = Number(candidate.creditLimit);
      if (!Number.isFinite(limit) || limit < 0) errors.push({ group: 'creditLimit', message: 'deve ser um valor positivo' });
    }
    return errors;
  }

  /** The body's editable members; the address may come nested or as the form's flat city/state. */
  function applyBody(base, body) {
    const next = { ...base };
    for (const key of EDITABLE) if (Object.hasOwn(body, key)) next[key] = body[key];
    const address = { ...(base.address ?? {}), ...(typeof body.address === 'object' && body.address ? body.address : {}) };
    if (typeof body.city === 'string') address.city = body.city;
    if (typeof body.state === 'string') address.state = body.state;
    next.address = address;
    if (typeof next.document === 'string') next.document = normaliseDocument(next.document);
    if (typeof next.creditLimit === 'string' && next.creditLimit.trim() !== '') next.creditLimit = Number(next.creditLimit);
    return next;
  }

  function matches(customer, query) {
    if (query.active !== undefined && String(customer.active) !== query.active) return false;
    if (query.city && customer.address?.city?.toLowerCase() !== query.city.toLowerCase()) return false;
    if (!query.q) return true;
    const needle = query.q.toLowerCase();
    return [customer.name, customer.document, customer.email, customer.address?.city].some((text) =>
      String(text ?? '').toLowerCase().includes(needle),
    );
  }

  async function list(request, _params, who) {
    if (listDelayMs > 0) await sleep(listDelayMs);
    if (restricted.has(who)) return [403, { message: 'Seu perfil só pode consultar o próprio cadastro' }];
    const limit = Number.parseInt(request.query.limit ?? '', 10);
    const found = customers.filter((customer) => matches(customer, request.query));
    return [200, Number.isFinite(limit) && limit > 0 ? found.slice(0, limit) : found];
  }

  function read(_request, params, who) {
    if (restricted.has(who) && restricted.get(who) !== params.id) {
      return [403, { message: 'Seu perfil só pode consultar o próprio cadastro' }];
    }
    const customer = customers.find((candidate) => candidate.id === params.id);
    return customer ? [200, customer] : [404, { message: 'cliente não encontrado' }];
  }

  function create(request, _params, who) {
    if (restricted.has(who)) return [403, { message: 'Seu perfil não pode cadastrar clientes' }];
    const body = typeof request.body === 'object' && request.body ? request.body : {};
    const candidate = applyBody({ id: `c-${String(nextId).padStart(4, '0')}`, active: true, currency: 'BRL', contacts: [], documents: [] }, body);
    const errors = validate(candidate);
    if (errors.length > 0) return [422, { errors }];
    nextId += 1;
    candidate.createdAt = new Date(backend.now()).toISOString();
    customers.push(candidate);
    return [201, candidate];
  }

  function update(request, params, who) {
    if (restricted.has(who)) return [403, { message: 'Seu perfil não pode alterar clientes' }];
    const index = customers.findIndex((candidate) => candidate.id === params.id);
    if (index < 0) return [404, { message: 'cliente não encontrado' }];
    const body = typeof request.body === 'object' && request.body ? request.body : {};
    const candidate = applyBody(customers[index], body);
    const errors = validate(candidate);
    if (errors.length > 0) return [422, { errors }];
    customers[index] = candidate;
    return [200, candidate];
  }

  function remove(_request, params, who) {
    if (restricted.has(who)) return [403, { message: 'Seu perfil não pode excluir clientes' }];
    const before = customers.length;
    customers = customers.filter((candidate) => candidate.id !== params.id);
    return customers.length === before ? [404, { message: 'cliente não encontrado' }] : [204, ''];
  }

  /**
   * One typed item of a customer's embedded list ("contacts", "documents"),
   * changed on its own: `typeCode` names it (each type at most once).
   */
  function itemChange(listKey, method, noun) {
    return (request, params, who) => {
      if (restricted.has(who)) return [403, { message: 'Seu perfil não pode alterar clientes' }];
      const customer = customers.find((candidate) => candidate.id === params.id);
      if (!customer) return [404, { message: 'cliente não encontrado' }];
      if (listKey === 'contacts' && refuseContactChange === method) {
        refuseContactChange = null;
        return [422, { message: 'Contato recusado pelo cadastro' }];
      }
      const items = Array.isArray(customer[listKey]) ? customer[listKey] : [];
      const body = typeof request.body === 'object' && request.body ? request.body : {};
      const code = method === 'POST' ? String(body.typeCode ?? '') : params.typeCode;
      const value = String(body.value ?? '').trim();
      const index = items.findIndex((item) => item.typeCode === code);
      if (method === 'DELETE') {
        if (index < 0) return [404, { message: `${noun} não encontrado` }];
        customer[listKey] = items.filter((_, position) => position !== index);
        return [204, ''];
      }
      if (code === '' || value === '') return [422, { message: `informe o tipo e o valor do ${noun}` }];
      if (method === 'POST' && index >= 0) return [409, { message: `o cliente já tem um ${noun} '${code}'` }];
      if (method === 'PUT' && index < 0) return [404, { message: `${noun} não encontrado` }];
      const item = { typeCode: code, value };
      customer[listKey] = method === 'POST' ? [...items, item] : items.map((other, position) => (position === index ? item : other));
      return [method === 'POST' ? 201 : 200, item];
    };
  }

  function documentAvailable(request) {
    const document = normaliseDocument(request.query.value);
    const count = customers.filter((customer) => customer.document === document).length;
    return [200, { available: count === 0, count }];
  }

  return {
    /** @type {import('../server.mjs').DemoRoute[]} */
    routes: [
      ['GET', `${prefix}/customers`, guarded(list)],
      ['GET', `${prefix}/customers/:id`, guarded(read)],
      ['POST', `${prefix}/customers`, guarded(create)],
      ['PATCH', `${prefix}/customers/:id`, guarded(update)],
      ['DELETE', `${prefix}/customers/:id`, guarded(remove)],
      ['POST', `${prefix}/customers/:id/contacts`, guarded(itemChange('contacts', 'POST', 'contato'))],
      ['PUT', `${prefix}/customers/:id/contacts/:typeCode`, guarded(itemChange('contacts', 'PUT', 'contato'))],
      ['DELETE', `${prefix}/customers/:id/contacts/:typeCode`, guarded(itemChange('contacts', 'DELETE', 'contato'))],
      ['POST', `${prefix}/customers/:id/documents`, guarded(itemChange('documents', 'POST', 'documento'))],
      ['PUT', `${prefix}/customers/:id/documents/:typeCode`, guarded(itemChange('documents', 'PUT', 'documento'))],
      ['DELETE', `${prefix}/customers/:id/documents/:typeCode`, guarded(itemChange('documents', 'DELETE', 'documento'))],
      ['GET', `${lookupPrefix}/documents/available`, guarded(documentAvailable)],
    ],
    /** Base URLs this service adds to the paired identity's services. */
    serviceUrls: () => ({
      [CUSTOMER_API]: `${backend.origin}${prefix}`,
      [CUSTOMER_LOOKUP_API]: `${backend.origin}${lookupPrefix}`,
    }),
    /** A snapshot of the customers as stored now. */
    get customers() {
      return structuredClone(customers);
    },
    /**
     * The operator `sub` may only read the customer `ownCustomerId`: its list answers 403.
     * @param {string} sub
     * @param {string | null} [ownCustomerId]
     */
    restrictOperator(sub, ownCustomerId = null) {
      restricted.set(sub, ownCustomerId);
    },
    unrestrictOperators() {
      restricted.clear();
    },
    /**
     * Every customer request answers `status` (500, 503…) until called with null.
     * @param {number | null} status
     */
    failWith(status) {
      forcedStatus = status;
    },
    /**
     * The next contact change with `method` ("POST", "PUT" or "DELETE") answers 422.
     * @param {'POST' | 'PUT' | 'DELETE' | null} method
     */
    refuseNextContactChange(method) {
      refuseContactChange = method;
    },
    /**
     * The list answers after `ms` milliseconds.
     * @param {number} ms
     */
    setListDelay(ms) {
      listDelayMs = ms;
    },
    /** Back to the seeded customers and no test controls. */
    reset() {
      customers = seedCustomers();
      nextId = customers.length + 1;
      forcedStatus = null;
      listDelayMs = 0;
      refuseContactChange = null;
      restricted.clear();
    },
  };
}
