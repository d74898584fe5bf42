import { lazy, Suspense } from 'react';

import { useCheckRequested } from '../../../platform/check/useCheckRequested';
import { isRemotesCheckRequested } from './remotesCheckGate';

const RemotesCheckScreen = lazy(() => import('./RemotesCheckScreen'));

export function RemotesCheck() {
  if (!useCheckRequested(isRemotesCheckRequested)) return null;
  return (
    <Suspense fallback={null}>
      <RemotesCheckScreen />
    </Suspense>
  );
}
