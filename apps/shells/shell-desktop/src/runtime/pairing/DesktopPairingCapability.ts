import {
  backendUrls,
  isRecord,
  PAIR_CODE_EXPIRED_STATUS,
  PAIR_TOO_MANY_TRIES_STATUS,
  SERVICE_IDS,
  type DeviceLoginRequest,
  type PairByCodeRequest,
  type PairByTokenRequest,
} from '@mfe/interface';
import type {
  IPairingCapability,
  PairedIdentity,
  PairingCommand,
  PairingCommandHandler,
  PairingCredentials,
  QRPayload,
} from '@mfe/pairing';

import { hostName } from '../../platform/host/hostCommands';
import { credentialsStore as defaultStore, type CredentialsStore } from './credentialsStore';
import { bodyExcerpt, filledString, jsonObject, PairingHttpError, postJson, serviceMap } from './pairingHttp';
import { PAIRING_MESSAGES as M } from './pairingMessages';

export interface DesktopPairingCapability extends IPairingCapability {
  /** Hands a remote command to every subscribed handler, in subscription order. */
  dispatchCommand(cmd: PairingCommand): void;
}

export interface DesktopPairingDeps {
  store?: CredentialsStore;
  /** The machine's host name, sent with every pairing request. */
  hostName?: () => Promise<string>;
}

/** What both pairing formats know once the pairing endpoint accepted the device. */
interface PairingGrant {
  deviceId: string;
  deviceSecret: string;
  tenantId: string;
  channel: string;
  services: Record<string, string>;
}

const CODE_REFUSALS: Record<number, string> = {
  [PAIR_CODE_EXPIRED_STATUS]: M.codeExpired,
  [PAIR_TOO_MANY_TRIES_STATUS]: M.tooManyTries,
};

export function createDesktopPairingCapability(deps: DesktopPairingDeps = {}): DesktopPairingCapability {
  const store = deps.store ?? defaultStore;
  const readHostName = deps.hostName ?? hostName;
  const handlers = new Set<PairingCommandHandler>();

  async function hostIdentifier(): Promise<string> {
    try {
      return await readHostName();
    } catch {
      return '';
    }
  }

  async function pairByCode(qr: QRPayload, pairCode: string): Promise<PairingGrant> {
    const body: PairByCodeRequest = {
      pairCode,
      ...(typeof qr.payload.model === 'string' ? { model: qr.payload.model } : {}),
      hostIdentifier: await hostIdentifier(),
    };
    const response = await postJson(qr.endpoint, body);
    if (!response.ok) {
      const excerpt = await bodyExcerpt(response);
      throw new Error(CODE_REFUSALS[response.status] ?? M.pairHttp(response.status, excerpt));
    }
    const envelope = await jsonObject(response);
    const deviceId = filledString(envelope.deviceId);
    const deviceSecret = filledString(envelope.deviceSecret);
    const tenantId = filledString(envelope.tenantId);
    const channel = filledString(envelope.channel);
    const services = serviceMap(envelope.services);
    if (!deviceId || !deviceSecret || !tenantId || !channel || Object.keys(services).length === 0) {
      throw new Error(M.codeEnvelopeIncomplete);
    }
    return { deviceId, deviceSecret, tenantId, channel, services };
  }

  async function pairByToken(qr: QRPayload, deviceIdSent: string, token: string): Promise<PairingGrant> {
    const body: PairByTokenRequest = {
      deviceId: deviceIdSent,
      pairingToken: token,
      ...(typeof qr.payload.model === 'string' ? { model: qr.payload.model } : {}),
      hostIdentifier: await hostIdentifier(),
    };
    const response = await postJson(qr.endpoint, body);
    if (!response.ok) throw new Error(M.pairHttp(response.status, await bodyExcerpt(response)));
    const envelope = await jsonObject(response);
    const deviceId = filledString(envelope.deviceId);
    const deviceSecret = filledString(envelope.deviceSecret);
    if (!deviceId || !deviceSecret) throw new Error(M.payloadEnvelopeIncomplete);
    // The payload is the source of truth for tenant, channel and services.
    return {
      deviceId,
      deviceSecret,
      tenantId: typeof qr.payload.tenantId === 'string' ? qr.payload.tenantId : '',
      channel: typeof qr.payload.channel === 'string' ? qr.payload.channel : '',
      services: serviceMap(qr.payload.services),
    };
  }

  async function finishPairing(grant: PairingGrant): Promise<PairedIdentity> {
    const deviceApi = grant.services[SERVICE_IDS.deviceApi];
    if (!deviceApi) throw new Error(M.missingService(SERVICE_IDS.deviceApi));
    const login: DeviceLoginRequest = { deviceId: grant.deviceId, deviceSecret: grant.deviceSecret };
    const loginResponse = await postJson(backendUrls.deviceLogin(deviceApi), login);
    if (!loginResponse.ok) throw new Error(M.deviceLoginHttp(loginResponse.status, await bodyExcerpt(loginResponse)));
    const session = await jsonObject(loginResponse);
    const accessToken = filledString(session.accessToken);
    if (!accessToken) throw new Error(M.deviceLoginNoToken);

    const configManager = grant.services[SERVICE_IDS.configManager];
    if (!configManager) throw new Error(M.missingService(SERVICE_IDS.configManager));
    const identityResponse = await fetch(backendUrls.identity(configManager, grant.tenantId, grant.channel), {
      method: 'GET',
      headers: { Authorization: `Bearer ${accessToken}` },
    });
    if (!identityResponse.ok) {
      throw new Error(M.identityHttp(identityResponse.status, await bodyExcerpt(identityResponse)));
    }
    const found = await jsonObject(identityResponse);
    const themeId = filledString(found.themeId);
    const layoutId = filledString(found.layoutId);
    if (!themeId || !layoutId) throw new Error(M.identityIncomplete);

    const identity: PairedIdentity = {
      tenantId: grant.tenantId,
      themeId,
      layoutId,
      credentials: {
        accessToken,
        ...(typeof session.expiresIn === 'number' ? { expiresIn: session.expiresIn } : {}),
        refreshPayload: { deviceId: grant.deviceId, deviceSecret: grant.deviceSecret },
      },
      services: grant.services,
    };
    await store.save(identity);
    return identity;
  }

  return {
    scanQR: () => Promise.reject(new Error(M.scanUnsupported)),

    async pair(qr) {
      const { pairCode, deviceId, token } = qr.payload;
      if (typeof pairCode === 'string') return finishPairing(await pairByCode(qr, pairCode));
      if (typeof deviceId === 'string' && typeof token === 'string') {
        return finishPairing(await pairByToken(qr, deviceId, token));
      }
      throw new Error(M.unknownPayload);
    },

    async refresh(creds) {
      const deviceApi = (await store.load())?.identity.services?.[SERVICE_IDS.deviceApi];
      if (!deviceApi) throw new Error(M.refreshUnresolvable);
      const response = await postJson(backendUrls.deviceLogin(deviceApi), creds.refreshPayload ?? {});
      if (!response.ok) throw new PairingHttpError(M.refreshHttp(response.status, await bodyExcerpt(response)), response.status);
      const answer = await jsonObject(response);
      const accessToken = filledString(answer.accessToken);
      if (!accessToken) throw new Error(M.refreshNoToken);
      const refreshToken = typeof answer.refreshToken === 'string' ? answer.refreshToken : creds.refreshToken;
      const expiresIn = typeof answer.expiresIn === 'number' ? answer.expiresIn : creds.expiresIn;
      const refreshPayload = isRecord(answer.refreshPayload) ? answer.refreshPayload : creds.refreshPayload;
      const merged: PairingCredentials = {
        accessToken,
        ...(refreshToken !== undefined ? { refreshToken } : {}),
        ...(expiresIn !== undefined ? { expiresIn } : {}),
        ...(refreshPayload !== undefined ? { refreshPayload } : {}),
      };
      await store.updateCredentials(merged);
      return merged;
    },

    subscribeCommands(handler) {
      handlers.add(handler);
      return () => {
        handlers.delete(handler);
      };
    },

    dispatchCommand(cmd) {
      for (const handler of [...handlers]) {
        try {
          handler(cmd);
        } catch (error) {
          console.error(`[shell-desktop] comando "${cmd.type}": handler falhou`, error);
        }
      }
    },

    async clear() {
      handlers.clear();
      await store.clear();
    },
  };
}
