import type { LoadedRemote, MfeEntry } from '@mfe/mfe-loader';
import { Suspense, useEffect, useState, type ReactNode } from 'react';

import { FeatureModuleRenderer } from './FeatureModuleRenderer';
import { loadRemoteEntry } from './loadRemoteEntryClient';
import { remoteFailureLines } from './remoteFailure';
import { ShellMfeErrorBoundary } from './ShellMfeErrorBoundary';
import { markStartup } from '../startupMarks';

export { loadRemoteEntry } from './loadRemoteEntryClient';

export interface RemoteMfeProps {
  entry: MfeEntry;
  fallback?: ReactNode;
  preloaded?: LoadedRemote | undefined;
  initialFeatureProps?: Record<string, unknown>;
}

type LoadState = { phase: 'loading' } | { phase: 'loaded'; remote: LoadedRemote } | { phase: 'failed'; error: unknown };

function DefaultFallback({ label }: { label: string }) {
  return <div data-testid="remote-mfe-loading">{`Carregando ${label}...`}</div>;
}

function LoadedFeature({ entry, remote, featureProps }: { entry: MfeEntry; remote: LoadedRemote; featureProps?: Record<string, unknown> | undefined }) {
  return (
    <ShellMfeErrorBoundary label={entry.label}>
      <FeatureModuleRenderer module={remote.module} featureProps={featureProps} />
    </ShellMfeErrorBoundary>
  );
}

function RemoteFailure({ entry, error }: { entry: MfeEntry; error: unknown }) {
  const { summary, cause } = remoteFailureLines(error);
  return (
    <div data-testid="remote-mfe-error" data-mfe-id={entry.id} style={{ padding: 16, color: '#c00' }}>
      {`Erro ao carregar ${entry.label}: ${summary}`}
      {cause !== null && <div style={{ marginTop: 4, fontSize: '0.85em', wordBreak: 'break-word' }}>{`Causa: ${cause}`}</div>}
    </div>
  );
}

function RemoteLoader({ entry, fallback, featureProps }: { entry: MfeEntry; fallback: ReactNode; featureProps?: Record<string, unknown> | undefined }) {
  const [state, setState] = useState<LoadState>({ phase: 'loading' });
  // The parent keys this loader by remote, so the entry it mounted with is the one to load: a new object for the
  // same remote must not start another load.
  const [mounted] = useState(entry);

  useEffect(() => {
    let superseded = false;
    markStartup(`remote-start ${mounted.id}`);
    loadRemoteEntry(mounted).then(
      (remote) => {
        markStartup(`remote-loaded ${mounted.id}`);
        if (!superseded) setState({ phase: 'loaded', remote });
      },
      (error: unknown) => {
        if (superseded) return;
        console.error(`[shell-desktop] falha ao carregar o MFE "${mounted.id}":`, error);
        setState({ phase: 'failed', error });
      },
    );
    return () => {
      superseded = true;
    };
  }, [mounted]);

  if (state.phase === 'loading') return <>{fallback}</>;
  if (state.phase === 'failed') return <RemoteFailure entry={entry} error={state.error} />;
  return <LoadedFeature entry={entry} remote={state.remote} featureProps={featureProps} />;
}

/** One micro-frontend of the registry, loaded through `mfeproxy` and drawn inside its error boundary. */
export function RemoteMfe({ entry, fallback, preloaded, initialFeatureProps }: RemoteMfeProps) {
  if (preloaded) return <LoadedFeature entry={entry} remote={preloaded} featureProps={initialFeatureProps} />;
  const shownWhileLoading = fallback ?? <DefaultFallback label={entry.label} />;
  return (
    <Suspense fallback={shownWhileLoading}>
      <RemoteLoader
        key={`${entry.remoteUrl}::${entry.remoteName}::${entry.modulePath}`}
        entry={entry}
        fallback={shownWhileLoading}
        featureProps={initialFeatureProps}
      />
    </Suspense>
  );
}
