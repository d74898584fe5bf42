// The demo tenant: a bakery with one till channel.
export const DEMO_TENANT = Object.freeze({
  tenantId: 'demo-tenant',
  tenantSlug: 'padaria-demo',
  channel: 'pdv',
  /** Other names the identity service accepts for the channel. */
  channelAliases: ['caixa'],
  themeId: 'demo-theme',
  layoutId: 'demo-layout',
});
