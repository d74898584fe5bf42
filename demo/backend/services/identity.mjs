// The configuration service's identity: which theme and layout a tenant's channel uses.
/** @param {import('../server.mjs').DemoBackend} backend */
export function identityService(backend) {
  /** @param {import('../server.mjs').DemoRequest} request */
  function identity(request) {
    const known = backend.bearerDevice(request);
    if (!known) return [401, { message: 'token inválido' }];
    const { tenantId, channel } = request.query;
    const tenant = backend.tenant;
    if (tenantId !== tenant.tenantId || tenantId !== known.tenantId) return [404, { message: 'tenant desconhecido' }];
    if (channel !== tenant.channel && !tenant.channelAliases.includes(channel)) return [404, { message: 'canal sem layout' }];
    return [200, { themeId: tenant.themeId, layoutId: tenant.layoutId }];
  }
  return { routes: [['GET', '/__service/config-manager/api/identity', identity]] };
}
