/** The pairing flow's user-visible failures, quoted as the user sees them. */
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
  codeExpired: 'Código expirado — gere um novo (TTL de 5 minutos).',
  tooManyTries: 'Muitas tentativas — aguarde antes de tentar de novo.',
  pairHttp: (status: number, excerpt: string) => `pair HTTP ${status}: ${excerpt}`,
  codeEnvelopeIncomplete:
    'pair envelope (código) incompleto: esperado {deviceId,deviceSecret,tenantId,channel,services}',
  payloadEnvelopeIncomplete: 'pair envelope (QR) incompleto: esperado {deviceId,deviceSecret}',
  unknownPayload: 'QRPayload inválido: nem {pairCode} nem {deviceId,token} presentes no payload.',
  missingService: (id: string) => `pair envelope missing services["${id}"]`,
  deviceLoginHttp: (status: number, excerpt: string) => `pairing-auth HTTP ${status}: ${excerpt}`,
  deviceLoginNoToken: 'pairing-auth response missing accessToken',
  identityHttp: (status: number, excerpt: string) => `identity HTTP ${status}: ${excerpt}`,
  identityIncomplete: 'identity response missing themeId/layoutId',
  refreshUnresolvable: 'refresh endpoint not resolvable (services["device-api"] ausente)',
  refreshHttp: (status: number, excerpt: string) => `refresh HTTP ${status}: ${excerpt}`,
  refreshNoToken: 'refresh response missing accessToken',
  pairingSuperseded: 'Pareamento substituído por um pedido mais recente.',
  storedPairingUnreadable:
    'O pareamento salvo neste aparelho não pôde ser lido (o cofre foi guardado à parte). Pareie o aparelho de novo.',
} as const;
