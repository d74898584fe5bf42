/** The pairing flow's user-visible failures, quoted as the user sees them. */
export declare const PAIRING_MESSAGES: {
    readonly scanUnsupported: "scanQR() não suportado no shell-desktop — use pareamento por código ou colar payload.";
    readonly deepLinkWithoutQr: "Deeplink brenko:// sem parâmetro qr";
    readonly notJson: (detail: string) => string;
    readonly notObject: "Payload inválido: não é objeto";
    readonly pairEndpointNotHttps: "Payload inválido: campo `pairEndpoint` deve ser URL HTTPS absoluta";
    readonly memberRequired: (member: string) => string;
    readonly serviceNotHttps: (id: string) => string;
    readonly invalidCode: "Código inválido: digite os 6 dígitos do código de pareamento (formato 000-000).";
    readonly pairingServiceNotConfigured: "Serviço de pareamento não configurado: defina SHELL_DESKTOP_PAIRING_SERVICE_ORIGIN (URL HTTPS do device-api) e reinicie o dev server.";
    readonly codeExpired: "Código expirado — gere um novo (TTL de 5 minutos).";
    readonly tooManyTries: "Muitas tentativas — aguarde antes de tentar de novo.";
    readonly pairHttp: (status: number, excerpt: string) => string;
    readonly codeEnvelopeIncomplete: "pair envelope (código) incompleto: esperado {deviceId,deviceSecret,tenantId,channel,services}";
    readonly payloadEnvelopeIncomplete: "pair envelope (QR) incompleto: esperado {deviceId,deviceSecret}";
    readonly unknownPayload: "QRPayload inválido: nem {pairCode} nem {deviceId,token} presentes no payload.";
    readonly missingService: (id: string) => string;
    readonly deviceLoginHttp: (status: number, excerpt: string) => string;
    readonly deviceLoginNoToken: "pairing-auth response missing accessToken";
    readonly identityHttp: (status: number, excerpt: string) => string;
    readonly identityIncomplete: "identity response missing themeId/layoutId";
    readonly refreshUnresolvable: "refresh endpoint not resolvable (services[\"device-api\"] ausente)";
    readonly refreshHttp: (status: number, excerpt: string) => string;
    readonly refreshNoToken: "refresh response missing accessToken";
};
