// @ts-check
// The demo tenant: a bakery with one till channel.

/**
 * @typedef {{
 *   tenantId: string;
 *   tenantSlug: string;
 *   channel: string;
 *   channelAliases: string[];
 *   themeId: string;
 *   layoutId: string;
 *   pix?: { key: string; merchantName: string; merchantCity: string };
 * }} DemoTenant
 */

/** @type {Readonly<DemoTenant>} */
export const DEMO_TENANT = Object.freeze({
  tenantId: 'demo-tenant',
  tenantSlug: 'padaria-demo',
  channel: 'pdv',
  /** Other names the identity service accepts for the channel. */
  channelAliases: ['caixa'],
  themeId: 'demo-theme',
  layoutId: 'demo-layout',
  /** Who receives the till's PIX payments: the key (a random key, as a bank issues it), the name and city on the QR code. */
  pix: Object.freeze({ key: '7d9f0335-8dcc-4054-9bf9-0dbd61d36906', merchantName: 'Padaria Pão Dourado', merchantCity: 'São Paulo' }),
});
