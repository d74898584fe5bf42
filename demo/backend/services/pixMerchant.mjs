// Who the till's PIX QR codes pay ("pdv-sales" /api/pix-merchant): the
// tenant's key, name and city. The till builds the payload itself (offline
// too), so it needs these three and nothing else.
import { callerOf } from './callers.mjs';

/** @param {import('../server.mjs').DemoBackend} backend */
export function pixMerchantService(backend) {
  /** @param {import('../server.mjs').DemoRequest} request */
  function read(request) {
    if (!callerOf(backend, request)) return [401, { message: 'Sessão expirada: entre novamente' }];
    const pix = backend.tenant.pix;
    if (!pix) return [404, { message: 'PIX não configurado para esta loja' }];
    return [200, { key: pix.key, merchantName: pix.merchantName, merchantCity: pix.merchantCity }];
  }
  return { routes: [['GET', '/__service/pdv-sales/api/pix-merchant', read]] };
}
