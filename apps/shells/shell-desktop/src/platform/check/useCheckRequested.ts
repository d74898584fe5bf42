import { useEffect, useState } from 'react';

type CheckGate = (navigator: Navigator, hash: string) => boolean;

const askedNow = (isRequested: CheckGate) => typeof window !== 'undefined' && isRequested(window.navigator, window.location.hash);

/** Whether a check screen is asked for now; follows the hash, which the e2e driver changes. */
export function useCheckRequested(isRequested: CheckGate): boolean {
  const [requested, setRequested] = useState(() => askedNow(isRequested));
  useEffect(() => {
    const update = () => setRequested(askedNow(isRequested));
    window.addEventListener('hashchange', update);
    return () => window.removeEventListener('hashchange', update);
  }, [isRequested]);
  return requested;
}
