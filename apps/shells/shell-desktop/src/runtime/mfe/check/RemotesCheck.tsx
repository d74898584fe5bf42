import { lazy, Suspense, useEffect, useState } from 'react';

import { isRemotesCheckRequested } from './remotesCheckGate';

const RemotesCheckScreen = lazy(() => import('./RemotesCheckScreen'));

function useCheckRequested(): boolean {
  const read = () => typeof window !== 'undefined' && isRemotesCheckRequested(window.navigator, window.location.hash);
  const [requested, setRequested] = useState(read);
  useEffect(() => {
    const update = () => setRequested(read());
    window.addEventListener('hashchange', update);
    return () => window.removeEventListener('hashchange', update);
  }, []);
  return requested;
}

export function RemotesCheck() {
  if (!useCheckRequested()) return null;
  return (
    <Suspense fallback={null}>
      <RemotesCheckScreen />
    </Suspense>
  );
}
