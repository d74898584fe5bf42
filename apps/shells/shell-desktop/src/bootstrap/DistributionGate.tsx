import { shellErrorMessage } from '@mfe/shell-messages';
import { useEffect, useState } from 'react';

import { loadDistribution, type Distribution } from '../runtime/distribution';
import { DistributionFailure, DistributionLoading } from './DistributionScreens';
import { ShellTree } from './ShellTree';
import { markStartup } from '../runtime/startupMarks';

type GateState = { phase: 'loading' } | { phase: 'failed'; message: string } | { phase: 'ready'; distribution: Distribution };

/** Loads the distribution once, then mounts the shell; a failure is final until the window reloads. */
export function DistributionGate({ load = loadDistribution }: { load?: () => Promise<Distribution> }) {
  const [state, setState] = useState<GateState>({ phase: 'loading' });
  useEffect(() => {
    let cancelled = false;
    load().then(
      (distribution) => {
        markStartup('distribution');
        if (!cancelled) setState({ phase: 'ready', distribution });
      },
      (error: unknown) => {
        if (!cancelled) setState({ phase: 'failed', message: shellErrorMessage(error) });
      },
    );
    return () => {
      cancelled = true;
    };
  }, [load]);

  if (state.phase === 'loading') return <DistributionLoading />;
  if (state.phase === 'failed') return <DistributionFailure message={state.message} />;
  return <ShellTree distribution={state.distribution} />;
}
