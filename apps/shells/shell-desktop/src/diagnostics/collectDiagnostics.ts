import { invoke } from '@mfe/desktop';
import type { PairedIdentity } from '@mfe/pairing';

import { connectivity } from '../offline/connectivity';
import type { Outbox } from '@mfe/outbox';

import { desktopOutbox } from '../outbox/desktopOutbox';
import { crashReports, mfeCacheStats } from '../platform/host/hostCommands';
import { decodeTokenClaims } from '../runtime/auth/tokenClaims';
import { getCurrentToken, getDeviceToken, getOperatorId, hasOperatorSession } from '../runtime/auth/sessionService';
import { shellSettings } from '../runtime/settings';
import type { Diagnostics, OutboxDiagnostics, StoredGroup } from './diagnosticsReport';
import { readStoredGroups } from './storedGroups';

const reason = (error: unknown) => ({ error: error instanceof Error ? error.message : String(error) });

/** Only the `exp` claim is read: the token itself never leaves the session service. */
function expiryOf(token: string | null): number | null {
  const exp = token ? decodeTokenClaims(token)?.exp : undefined;
  return typeof exp === 'number' ? exp * 1000 : null;
}

function deviceIdOf(identity: PairedIdentity): string | null {
  const fromPayload = identity.credentials.refreshPayload?.deviceId;
  if (typeof fromPayload === 'string') return fromPayload;
  const token = getDeviceToken();
  const sub = token ? decodeTokenClaims(token)?.sub : undefined;
  return typeof sub === 'string' ? sub : null;
}

export type OutboxSource = Pick<Outbox, 'list' | 'setAsideRecords' | 'status'>;

async function readOutbox(outbox: OutboxSource): Promise<OutboxDiagnostics> {
  const [entries, setAside] = await Promise.all([outbox.list(), outbox.setAsideRecords()]);
  return { status: outbox.status(), entries, setAside };
}

const text = (value: Promise<string | null>) => value.then((found) => found ?? '—', () => 'indisponível');

/** Everything the diagnostics screen shows, from the host, the session and the shell's database. */
export async function collectDiagnostics(identity: PairedIdentity, source: OutboxSource = desktopOutbox()): Promise<Diagnostics> {
  const [name, version, buildId, identifier, webkit, packaging, mfeCache, crashes, stored, outbox] = await Promise.all([
    text(invoke('app.name')),
    text(invoke('app.version')),
    text(invoke('app.build_id')),
    text(invoke('app.identifier')),
    text(invoke('app.framework_version')),
    text(invoke('app.bundle_type').then((type) => type ?? 'build local ou pacote do sistema')),
    mfeCacheStats().catch(reason),
    crashReports().catch(reason),
    readStoredGroups().catch(reason),
    readOutbox(source).catch(reason),
  ]);
  const operator = hasOperatorSession();
  const groups = (pick: (found: { httpCache: StoredGroup[]; functionalLists: StoredGroup[] }) => StoredGroup[]) =>
    'error' in stored ? { error: stored.error } : pick(stored);
  return {
    generatedAt: Date.now(),
    app: {
      name,
      version,
      buildId,
      identifier,
      webkit,
      packaging,
      build: [
        ['Serviço de pareamento', shellSettings.pairingServiceOrigin || '—'],
      ],
    },
    pairing: {
      tenantId: identity.tenantId,
      themeId: identity.themeId,
      layoutId: identity.layoutId,
      deviceId: deviceIdOf(identity),
      deviceTokenExpiresAt: expiryOf(getDeviceToken() ?? identity.credentials.accessToken),
      operatorId: operator ? getOperatorId() : null,
      operatorSessionExpiresAt: operator ? expiryOf(getCurrentToken()) : null,
    },
    connectivity: connectivity.snapshot(),
    mfeCache,
    crashes,
    httpCache: groups((found) => found.httpCache),
    functionalLists: groups((found) => found.functionalLists),
    outbox,
  };
}
