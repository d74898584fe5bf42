/** The pairing screen's own messages; the host words the failures of the pairing requests. */
export const PAIRING_MESSAGES = {
  scanUnsupported:
    'scanQR() não suportado no shell-desktop — use pareamento por código ou colar payload.',
  deepLinkWithoutQr: 'Deeplink brenko:// sem parâmetro qr',
  notJson: (detail: string) => `Payload inválido: não é JSON (${detail})`,
  notObject: 'Payload inválido: não é objeto',
  pairEndpointNotHttps: 'Payload inválido: campo `pairEndpoint` deve ser URL HTTPS absoluta',
  memberRequired: (member: string) => `Payload inválido: campo \`${member}\` obrigatório`,
  serviceNotHttps: (id: string) => `Payload inválido: services["${id}"] deve ser URL HTTPS absoluta`,
  invalidCode: 'Código inválido: digite os 6 dígitos do código de pareamento (formato 000-000).',
  pairingServiceNotConfigured:
    'Serviço de pareamento não configurado: defina SHELL_DESKTOP_PAIRING_SERVICE_ORIGIN (URL HTTPS do device-api) e reinicie o dev server.',
  pairingSuperseded: 'Pareamento substituído por um pedido mais recente.',
  storedPairingUnreadable:
    'O pareamento salvo neste aparelho não pôde ser lido (o cofre foi guardado à parte). Pareie o aparelho de novo.',
} as const;
