import {
  resolveServiceUrl,
  EventBusProvider,
  HttpClientProvider,
  LayoutProvider,
  OrientationProvider,
  RuntimeConfigProvider,
  SecurityProvider,
  ThemeProvider,
  UserspaceProvider,
  type ISecurity,
  type IUserspace,
} from '@mfe/interface';
import type { PairedIdentity } from '@mfe/pairing';
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';

import { DiagnosticsHost } from '../../diagnostics/DiagnosticsScreen';
import { closeDesktopOutbox, desktopOutbox, OUTBOX_CAPABILITY_ID, outboxSqlHost, wireOutbox } from '../../outbox/desktopOutbox';
import { wipeLocalData } from '../../outbox/wipeLocalData';
import { desktopCapabilityRegistry } from '../../platform/desktopSingletons';
import { exposeForAutomation } from '../../runtime/automation/automationHandles';
import { createDeviceTokenRenewal } from '../../runtime/auth/deviceTokenRenewal';
import { createReauthGuard } from '../../runtime/auth/reauthGuard';
import { getCurrentToken, getDeviceToken, getOperatorId, getOperatorPermissions, hasOperatorSession } from '../../runtime/auth/sessionService';
import { SESSION_TOPICS } from '../../runtime/auth/sessionTopics';
import { createMemoryEventBus } from '../../runtime/events/createMemoryEventBus';
import { connectivity } from '../../offline/connectivity';
import { startHeartbeatLoop } from '../../runtime/heartbeat/startHeartbeatLoop';
import { ShellThemedMessageStack } from '../../runtime/messages';
import type { DesktopPairingCapability } from '../../runtime/pairing/DesktopPairingCapability';
import { pageDefaultTitle } from './defaultTitle';
import { createOfflinePrefetch, type OfflinePrefetch, type PrefetchSource } from './offlinePrefetch';
import { operatorUserspace } from './operatorUserspace';
import { PairedContent } from './PairedContent';
import { PAIRED_MESSAGES as M } from './pairedMessages';
import { buildPairedHttpClient } from './pairedHttpClient';
import { buildRuntimeConfig, deriveServiceOrigin, effectiveServices, heartbeatUrl } from './pairedServices';
import { PairedBootFailure, PairedLoadingScreen, PairedNotice, PairedSessionNotice, PairedSyncBar, PairedSyncScreen } from './PairedStatusScreens';
import { registryEntries } from './pairedBoot';
import { remoteCommandAction } from './remoteCommands';
import { usePairedBoot } from './usePairedBoot';
import { useOperatorSession } from './useOperatorSession';

export interface PairedAppProps {
  identity: PairedIdentity;
  capability: DesktopPairingCapability;
  onUnpaired: (reason: string) => void;
  /** Mounted beside the shell, whatever it shows (pairing-link confirmation and the like). */
  overlays?: ReactNode;
  prefetch?: OfflinePrefetch;
  /** What "wipe" and "disable" run before unpairing: deliver or set aside sales, empty local tables and caches. */
  wipeLocalData?: () => Promise<void>;
}

const wipeDesktop = () => wipeLocalData({ outbox: desktopOutbox(), outboxHost: outboxSqlHost });

/** The paired terminal's shell: theme, layout, operator session, heartbeat and remote commands. */
export function PairedApp({ identity, capability, onUnpaired, overlays, prefetch: prefetchOverride, wipeLocalData: wipe = wipeDesktop }: PairedAppProps) {
  // Read again when the device token is renewed, so that the runtime configuration carries the new one.
  const [deviceToken, setDeviceToken] = useState(getDeviceToken);
  const [defaultTitle] = useState(pageDefaultTitle);

  const serviceOrigin = useMemo(() => deriveServiceOrigin(identity), [identity]);
  const services = useMemo(() => effectiveServices(identity, serviceOrigin), [identity, serviceOrigin]);
  const heartbeatEndpoint = heartbeatUrl(identity);

  const bus = useMemo(() => createMemoryEventBus(), []);
  // Before any remote renders: the till reads the outbox's status on its first frame.
  useState(() =>
    desktopCapabilityRegistry.register({
      manifest: { id: OUTBOX_CAPABILITY_ID, kind: 'outbox', version: '1.0.0', scope: 'terminal' },
      api: desktopOutbox(),
    }),
  );
  const renewDeviceToken = useMemo(() => {
    const renew = createDeviceTokenRenewal({ capability });
    return async () => {
      const outcome = await renew();
      if (outcome === 'renewed') setDeviceToken(getDeviceToken());
      return outcome;
    };
  }, [capability]);
  const guard = useMemo(() => createReauthGuard({ capability, onUnpaired, renewDeviceToken }), [capability, onUnpaired, renewDeviceToken]);
  const httpClient = useMemo(
    () =>
      buildPairedHttpClient(
        {
          getAuthToken: getCurrentToken,
          onAuthFailure: (error) => {
            if (error.status !== 401) return;
            // A refused operator token logs the operator out; it says nothing about the device.
            if (hasOperatorSession()) bus.publish({ topic: SESSION_TOPICS.clear, payload: {} });
            else return guard.handleAuthFailure();
          },
        },
        () => guard.noteSuccess(),
      ),
    [bus, guard],
  );

  const { boot, registry, reload } = usePairedBoot(identity, serviceOrigin);
  const entries = useMemo(() => registryEntries(registry), [registry]);
  // Filled in below once the runtime configuration is known; read when each prefetch run starts.
  const prefetchSource = useRef<PrefetchSource | null>(null);
  const defaultPrefetch = useMemo(
    () => createOfflinePrefetch(() => prefetchSource.current ?? { http: httpClient, runtime: {} }),
    [httpClient],
  );
  const prefetch = prefetchOverride ?? defaultPrefetch;
  const operator = useOperatorSession({ bus, entries, services, prefetch });

  useEffect(() => exposeForAutomation({ publish: (topic, payload) => bus.publish({ topic, payload }) }), [bus]);

  useEffect(() => {
    if (!heartbeatEndpoint) return undefined;
    const loop = startHeartbeatLoop({
      endpoint: heartbeatEndpoint,
      getAuthToken: getDeviceToken,
      capability,
      renewDeviceToken,
      send: (processed) => capability.sendHeartbeat(processed),
      onSuccess: () => connectivity.noteHeartbeat(),
      onError: (error) => {
        connectivity.noteUnreachable();
        console.warn('[heartbeat]', error);
      },
    });
    return () => loop.stop();
  }, [heartbeatEndpoint, capability, renewDeviceToken]);

  useEffect(
    () =>
      capability.subscribeCommands((command) => {
        console.log(`[heartbeat] comando remoto: ${command.type}`);
        switch (remoteCommandAction(command.type)) {
          case 'wipe-and-unpair':
            // Sales first: what cannot reach the back end now is kept aside, never dropped.
            void wipe().finally(() => {
              closeDesktopOutbox();
              void guard.forceUnpair(command.type);
            });
            break;
          case 'unpair':
            void guard.forceUnpair(command.type);
            break;
          case 'reload':
            reload();
            break;
          case 'logout':
            bus.publish({ topic: SESSION_TOPICS.clear, payload: {} });
            break;
          case 'none':
            break;
        }
      }),
    [capability, guard, bus, wipe, reload],
  );

  const operatorId = operator.authed ? getOperatorId() : null;
  const runtimeConfig = useMemo(
    () => buildRuntimeConfig(identity, services, serviceOrigin, operatorId, deviceToken),
    [identity, services, serviceOrigin, operatorId, deviceToken],
  );
  // Before the passive effects of the same commit, among them the prefetch that a login starts.
  useLayoutEffect(() => {
    prefetchSource.current = { http: httpClient, runtime: runtimeConfig };
  }, [httpClient, runtimeConfig]);
  useEffect(
    () =>
      wireOutbox({
        resolveService: (service) => resolveServiceUrl(runtimeConfig, service) ?? undefined,
        onCredentialsRefused: () => void renewDeviceToken(),
      }),
    [runtimeConfig, renewDeviceToken],
  );
  // A new object per operator, so that what shows the operator reads the new one.
  const userspace = useMemo<IUserspace>(() => operatorUserspace(operator.operator), [operator.operator]);
  const security = useMemo<ISecurity>(
    () => ({
      session: () => ({ authenticated: operator.authed, permissions: getOperatorPermissions() }),
      logout: () => bus.publish({ topic: SESSION_TOPICS.clear, payload: {} }),
    }),
    [operator.authed, bus],
  );

  return (
    <div
      data-testid="paired-app"
      data-tenant-id={identity.tenantId}
      data-theme-id={identity.themeId}
      data-layout-id={identity.layoutId}
      data-boot={boot.status}
      data-operator={operator.authed ? 'authenticated' : operator.restoreReady ? 'anonymous' : 'restoring'}
      style={{ display: 'contents' }}
    >
      {renderShell()}
      <DiagnosticsHost identity={identity} />
      {/* Mount point for components that must stay up whatever the shell shows. */}
      {overlays}
    </div>
  );

  function renderShell(): ReactNode {
    if (boot.status === 'loading') return <PairedLoadingScreen />;
    if (boot.status === 'ready' && registry.status === 'unconfigured') {
      return <PairedNotice testId="paired-registry-missing" title={M.registryMissingTitle} detail={M.registryMissingDetail} />;
    }
    if (boot.status === 'ready' && registry.status === 'loaded' && entries.length === 0) {
      return <PairedNotice testId="paired-registry-empty" title={M.registryEmptyTitle} detail={M.registryEmptyDetail} />;
    }
    if (boot.status === 'ready' && entries.length === 0) return <PairedLoadingScreen />;
    return (
      <RuntimeConfigProvider value={runtimeConfig}>
        <HttpClientProvider client={httpClient}>
          <EventBusProvider bus={bus}>
            <UserspaceProvider userspace={userspace}>
              <SecurityProvider security={security}>
                {boot.status === 'error' ? (
                  <PairedBootFailure message={boot.message} />
                ) : (
                  <ThemeProvider tokens={boot.tokens}>
                    <LayoutProvider layout={boot.layout}>
                      <OrientationProvider orientation="landscape">
                        <ShellThemedMessageStack />
                        <PairedContent
                          identity={identity}
                          access={boot.access}
                          authenticated={operator.authed}
                          restoreReady={operator.restoreReady}
                          screens={boot.screens}
                          mfeList={entries}
                          defaultTitle={defaultTitle}
                          syncScreen={operator.authed && operator.sync === 'first' ? <PairedSyncScreen /> : null}
                        />
                        {operator.authed && operator.sync === 'refresh' ? <PairedSyncBar /> : null}
                        {!operator.authed && operator.notice !== null ? <PairedSessionNotice message={operator.notice} /> : null}
                      </OrientationProvider>
                    </LayoutProvider>
                  </ThemeProvider>
                )}
              </SecurityProvider>
            </UserspaceProvider>
          </EventBusProvider>
        </HttpClientProvider>
      </RuntimeConfigProvider>
    );
  }
}
